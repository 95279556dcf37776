// kora: the first pass. Checks the input and writes the layout for korb.
#include "first-pass/run_kora.hpp"

int main() { return kora::run_kora(); }
