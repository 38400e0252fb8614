#include "zip/exe/SfxRuntime.h"

#include <mutex>

namespace Zandrel {
namespace {

struct Supply {
    std::mutex mutex;
    DataBuffer stub;
};

Supply& supply() {
    static Supply instance;
    return instance;
}

} // namespace

void SfxRuntime::setStub(DataBuffer wrapped) {
    const std::scoped_lock lock(supply().mutex);
    supply().stub = std::move(wrapped);
}

void SfxRuntime::getStub(DataBuffer& out) {
    const std::scoped_lock lock(supply().mutex);
    out.appendBuffer(supply().stub);
}

} // namespace Zandrel
