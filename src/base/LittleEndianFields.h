#pragma once

#include "base/DataBuffer.h"
#include "platform/Endian.h"

namespace Zandrel {

/// Appends each field little-endian, in as many bytes as its type has.
template <std::unsigned_integral... Field>
void appendLittle(DataBuffer& out, Field... fields) {
    ((storeLittle(out.room(sizeof fields).data(), fields), out.commit(sizeof fields)), ...);
}

} // namespace Zandrel
