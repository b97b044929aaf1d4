// The user's placement store on Windows: the registry, as the desktop
// program keeps it. The key is a key directly below HKEY_CURRENT_USER
// ("Quorvel_Vt1"), each section a subkey of it, each value a REG_SZ holding
// the text exactly as written. A value is written when it is set, so a
// session ends with nothing left to write.
#include <windows.h>

#include <QString>

#include "shell/placement_store.h"

namespace shell {
namespace {

std::wstring Wide(const QString& text) {
  return text.toStdWString();
}

// Owns one open registry key and closes it when it goes.
class UniqueKey {
 public:
  UniqueKey() = default;
  ~UniqueKey() { Reset(); }
  UniqueKey(const UniqueKey&) = delete;
  UniqueKey& operator=(const UniqueKey&) = delete;

  HKEY Get() const { return key_; }
  HKEY* Out() {
    Reset();
    return &key_;
  }
  void Reset() {
    if (key_ != nullptr) ::RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
};

class TPlacementRegistry final : public TPlacementStore {
 public:
  void OpenOrCreateKey(const QString& key) override {
    section_.Reset();
    keyName_ = key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                          nullptr, key_.Out(), nullptr) != ERROR_SUCCESS) {
      throw FailedToCreateKey(key);
    }
  }

  bool OpenSection(const QString& section, bool create) override {
    section_.Reset();
    const std::wstring name = Wide(section);
    LSTATUS status =
        ::RegOpenKeyExW(key_.Get(), name.c_str(), 0, KEY_READ | KEY_WRITE, section_.Out());
    if (status == ERROR_FILE_NOT_FOUND && !create) return false;
    if (status == ERROR_FILE_NOT_FOUND) {
      status = ::RegCreateKeyExW(key_.Get(), name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                 nullptr, section_.Out(), nullptr);
    }
    if (status != ERROR_SUCCESS) throw FailedToCreateKey(keyName_ + QLatin1Char('\\') + section);
    return true;
  }

  bool ValueExists(const QString& name) const override {
    return section_.Get() != nullptr &&
           ::RegQueryValueExW(section_.Get(), Wide(name).c_str(), nullptr, nullptr, nullptr,
                              nullptr) == ERROR_SUCCESS;
  }

  QString ReadText(const QString& name) const override {
    if (section_.Get() == nullptr) return {};
    const std::wstring wide = Wide(name);
    DWORD type = 0, bytes = 0;
    if (::RegQueryValueExW(section_.Get(), wide.c_str(), nullptr, &type, nullptr, &bytes) !=
        ERROR_SUCCESS) {
      return {};
    }
    if (type != REG_SZ) throw InvalidDataType(name);
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(section_.Get(), wide.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(text.data()), &got) != ERROR_SUCCESS ||
        type != REG_SZ) {
      throw InvalidDataType(name);
    }
    text.resize(got / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();  // the stored terminator
    return QString::fromStdWString(text);
  }

  void WriteText(const QString& name, const QString& text) override {
    const std::wstring value = Wide(text);
    if (section_.Get() == nullptr ||
        ::RegSetValueExW(section_.Get(), Wide(name).c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) !=
            ERROR_SUCCESS) {
      throw FailedToSetData(name);
    }
  }

  void Close() override {
    section_.Reset();
    key_.Reset();
  }

 private:
  QString keyName_;
  UniqueKey key_;
  UniqueKey section_;
};

}  // namespace

std::unique_ptr<TPlacementStore> NewUserPlacementStore() {
  return std::make_unique<TPlacementRegistry>();
}

}  // namespace shell
