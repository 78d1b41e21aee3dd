// The floor under kmcnf's start in scripts/bench: a C++ program built as
// kmcnf is (the same compiler, flags and shared libstdc++) that does nothing
// but print.
#include <iostream>

int main() {
  std::cout << "hello, world\n";
  return 0;
}
