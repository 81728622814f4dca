// The reference counting of the platform's COM-style objects: created with one reference, deleted
// when the last is released. Objects whose release must do more keep their own.
#pragma once

#include "platform/os/os_types.h"

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ~RefCounted() override = default;

private:
    ULONG refs_ = 1;
};
