#pragma once

#include "support/Process.h"

namespace Zandrel::test {

/// The archive that Python's zipfile makes when `statements` fill `z`. A streamed one has data descriptors.
inline std::string pythonZip(const std::string& statements, bool streamed = false) {
    return outputOf(python(R"(
import io, sys, warnings, zipfile
from zipfile import *
warnings.simplefilter('ignore')
data = io.BytesIO()
class Pipe:
    write, flush = data.write, data.flush
with ZipFile(Pipe() if sys.argv[1] else data, 'w') as z:
    exec(sys.argv[2])
sys.stdout.buffer.write(data.getvalue())
)",
                           {streamed ? "streamed" : "", statements}));
}

} // namespace Zandrel::test
