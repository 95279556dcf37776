// The TeX text being written: the output line buffer and the scratch texts.
#pragma once

namespace korb {

struct OutputText {
};

}  // namespace korb
