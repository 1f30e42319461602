// SPDX-License-Identifier: MIT
#include <cstdio>

int main() {
  std::fputs("tallybook-calc: not built yet\n", stderr);
  return 2;
}
