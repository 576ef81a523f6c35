# Thin wrapper over CMake. Every target installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SAMPLE ?= $(BUILD)/sample/sample-paper.docx
FIXED ?= $(basename $(SAMPLE))_fixed.docx

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p $(dir $(SAMPLE)) && $(BUILD)/make-sample --out $(SAMPLE)
	@if $(BUILD)/tessaline check $(SAMPLE); then :; else \
	  echo "run: 'tessaline check' did not run; showing the program's help and version instead"; \
	  $(BUILD)/tessaline --help && $(BUILD)/tessaline -V; \
	fi
	@echo; echo "== tessaline fix $(SAMPLE) --out $(FIXED)"
	@$(BUILD)/tessaline fix $(SAMPLE) --out $(FIXED)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@found=0; for b in $(BUILD)/tessaline-bench*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then found=1; echo "== $$(basename $$b)"; "$$b" || exit 1; fi; \
	done; [ $$found = 1 ] || echo "no benchmarks built"

clean:
	rm -rf $(BUILD)
