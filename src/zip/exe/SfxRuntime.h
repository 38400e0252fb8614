#pragma once

#include "base/DataBuffer.h"

namespace Zandrel {

/// The supply of the stub: the program that `ClsZip2::WriteExe` makes a self-extractor of. The library has none of its
/// own, so the supply is empty until it is set. It belongs to the whole process, and any thread may use it.
///
/// A stub is a program that `ExeImage` can write, and that reads the resources which `ZipToExe` describes.
class SfxRuntime {
public:
    /// Both speak the wrapped form of `ZandrelBzip2`. `getStub` appends.
    static void setStub(DataBuffer wrapped);
    static void getStub(DataBuffer& out);
};

} // namespace Zandrel
