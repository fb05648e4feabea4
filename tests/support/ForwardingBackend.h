#pragma once
// A registry backend that passes every call to another one. Tests derive
// from it to change one call (a refused write, say); the calls it does not
// override, such as subKeysWithValues, keep the interface's defaults, so it
// also stands for a backend that implements only the required calls.

#include "platform/RegistryBackend.h"

#include <memory>

namespace orv::test {

class ForwardingBackend : public platform::RegistryBackend {
public:
    explicit ForwardingBackend(std::shared_ptr<platform::RegistryBackend> inner) : inner_(std::move(inner)) {}

    LONG root(HKEY predefined, platform::KeyRef& out) override { return inner_->root(predefined, out); }
    LONG openPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out) override
    {
        return inner_->openPath(base, path, out);
    }
    LONG createPath(platform::KeyRef base, std::string_view path, platform::KeyRef& out, bool& created) override
    {
        return inner_->createPath(base, path, out, created);
    }
    LONG deletePath(platform::KeyRef base, std::string_view path, bool wholeTree) override
    {
        return inner_->deletePath(base, path, wholeTree);
    }
    LONG subKeyAt(platform::KeyRef key, DWORD index, std::string& name) override
    {
        return inner_->subKeyAt(key, index, name);
    }
    LONG info(platform::KeyRef key, platform::KeyInfo& info) override { return inner_->info(key, info); }
    LONG getValue(platform::KeyRef key, std::string_view name, DWORD& type, std::string& data) override
    {
        return inner_->getValue(key, name, type, data);
    }
    LONG valueAt(platform::KeyRef key, DWORD index, std::string& name, DWORD& type, std::string& data) override
    {
        return inner_->valueAt(key, index, name, type, data);
    }
    LONG setValue(platform::KeyRef key, std::string_view name, DWORD type, std::string_view data) override
    {
        return inner_->setValue(key, name, type, data);
    }
    LONG deleteValue(platform::KeyRef key, std::string_view name) override { return inner_->deleteValue(key, name); }
    LONG beginTransaction() override { return inner_->beginTransaction(); }
    LONG commitTransaction() override { return inner_->commitTransaction(); }
    void rollbackTransaction() override { inner_->rollbackTransaction(); }

private:
    std::shared_ptr<platform::RegistryBackend> inner_;
};

}  // namespace orv::test
