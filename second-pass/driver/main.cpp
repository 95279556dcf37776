// korb: the second pass. Follows kora's layout and writes the TeX score.
#include "second-pass/driver/run_korb.hpp"

int main() { return korb::run_korb(); }
