#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "-V") == 0 || std::strcmp(argv[1], "--version") == 0)) {
    std::puts("Tessaline Pro dev");
    return 0;
  }
  std::puts("usage: tessaline [-h] [-V] {gui,check,fix,export-schema} ...");
  return 0;
}
