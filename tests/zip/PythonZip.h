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

/// `archive` updated as some tools update one, by appending to it: the entries that `statements` write to `z`, then a
/// new central directory and end record. The new directory lists the former entries that were not written again, at
/// their old local headers, and then the new ones. The former directory and end record stay where they were.
inline std::string pythonUpdate(const std::string& archive, const std::string& statements) {
    return outputOf(python(R"(
import io, sys, zipfile
from zipfile import *
data = io.BytesIO(sys.stdin.buffer.read())
former = ZipFile(data).infolist()
data.seek(0, io.SEEK_END)
with ZipFile(data, 'w') as z:
    exec(sys.argv[1])
    written = {i.filename for i in z.filelist}
    z.filelist[:0] = [i for i in former if i.filename not in written]
sys.stdout.buffer.write(data.getvalue())
)",
                           {statements}),
                    archive);
}

} // namespace Zandrel::test
