# Thin wrapper over CMake. Every target installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SAMPLE ?= $(BUILD)/sample/sample-paper.docx
FIXED ?= $(basename $(SAMPLE))_fixed.docx

.PHONY: all deps deps-run configure configure-run build build-run run test test-asan fuzz bench clean

all: build

# Everything: the program and what the tests and benchmarks need.
deps:
	@bash scripts/install-deps.sh test

# Only what building and running the program needs.
deps-run:
	@bash scripts/install-deps.sh run

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure-run: deps-run
	@[ -f $(BUILD)/build.ninja ] || $(CONFIGURE)

# A build folder first configured without the test packages is configured again once they are there.
configure: deps
	@grep -qs '^TESS_HAVE_TESTS:INTERNAL=\(1\|ON\|TRUE\)' $(BUILD)/CMakeCache.txt || $(CONFIGURE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# What `make run` runs: the program (with its window module) and the sample generator, nothing of the tests.
build-run: configure-run
	cmake --build $(BUILD) -j $(JOBS) --target tessaline tessaline_gui make-sample

run: build-run
	@mkdir -p $(dir $(SAMPLE)) && $(BUILD)/make-sample --out $(SAMPLE)
	@if $(BUILD)/tessaline check $(SAMPLE); then :; else \
	  echo "run: 'tessaline check' did not run; showing the program's help and version instead"; \
	  $(BUILD)/tessaline --help && $(BUILD)/tessaline -V; \
	fi
	@echo; echo "== tessaline fix $(SAMPLE) --out $(FIXED)"
	@$(BUILD)/tessaline fix $(SAMPLE) --out $(FIXED)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder.
ASAN_BUILD ?= build-asan
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(ASAN_ENV) ctest --output-on-failure -j $(JOBS)

# Every libFuzzer harness of fuzz/, built with clang in its own build folder and run FUZZ_SECONDS each from
# the shared corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz: needs clang and its libFuzzer (apt-get install clang)"; exit 2; }
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	$(ASAN_ENV) bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@found=0; for b in $(BUILD)/tessaline-bench*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then found=1; echo "== $$(basename $$b)"; "$$b" || exit 1; fi; \
	done; [ $$found = 1 ] || echo "no benchmarks built"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
