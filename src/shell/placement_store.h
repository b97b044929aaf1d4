// The placement store: where the archive windows and their search dialogs
// remember their position, size and state between runs.
//
// The store is a key (named by the placement component's IniFileName, here
// "Quorvel_Vt1") holding one section per window; a section holds named text
// values. Every operation works on one short session: open or create the
// key, open a section, test, read and write values, close. Nothing is held
// open between sessions.
//
// TPlacementStore is the interface the placement component uses, so that a
// registry store (below HKEY_CURRENT_USER on Windows) can sit beside the
// file store of the Linux desktop, TPlacementFile.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace shell {

// A store failure; what() is the text the standard error report shows.
class EPlacementStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Failed to create key <key>": the key or a section cannot be created or opened.
EPlacementStoreError FailedToCreateKey(const QString& key);
// "Failed to set data for '<value>'": a value cannot be written.
EPlacementStoreError FailedToSetData(const QString& value);
// "Invalid data type for '<value>'": a stored value is not text.
EPlacementStoreError InvalidDataType(const QString& value);

class TPlacementStore {
 public:
  virtual ~TPlacementStore() = default;

  // Opens the key `key`, creating it when it is missing (also when the
  // session only reads). Throws FailedToCreateKey.
  virtual void OpenOrCreateKey(const QString& key) = 0;

  // Makes `section` of the open key the current one. A missing section is
  // created when `create` is true; otherwise the result is false and every
  // read until the next OpenSection finds nothing. Throws FailedToCreateKey.
  virtual bool OpenSection(const QString& section, bool create) = 0;

  // Whether the current section holds a value named `name` (names are
  // compared without regard to case, as registry names are).
  virtual bool ValueExists(const QString& name) const = 0;

  // The text of value `name`; empty when it is missing. A store with typed
  // values throws InvalidDataType for a value that is not text.
  virtual QString ReadText(const QString& name) const = 0;

  // Sets value `name` of the current section to `text`. Throws FailedToSetData.
  virtual void WriteText(const QString& name, const QString& text) = 0;

  // Ends the session. Everything written in it is in the store once Close
  // returns; a store that cannot keep it throws FailedToSetData naming the
  // first value written. A session destroyed without Close keeps nothing
  // that was not already stored.
  virtual void Close() = 0;
};

// The current user's store on this desktop: a TPlacementFile in the user's
// configuration folder.
std::unique_ptr<TPlacementStore> NewUserPlacementStore();

// The user's configuration folder: $XDG_CONFIG_HOME when it holds an
// absolute path, otherwise ~/.config.
QString UserConfigFolder();

// The store as one INI-style text file per key, "<key>.ini" in a folder:
//
//   [FormReviews]
//   Flags=0
//   NormPos(1280x1024)=10,20,642,489
//
// one [group] per section, one name=value line per value, every value plain
// text exactly as written (no quoting, no escapes). The file is read whole
// when the key is opened and replaced whole (a temporary file renamed over
// it) when a session that wrote something closes, so it is never left
// half-written. Reading and writing take time in proportion to the file's
// size, whatever it holds. Lines that are neither a group header nor
// name=value are damage: they are skipped when read and dropped at the next
// write. A line that begins with '[' but is not a well-formed header ends
// the section before it, so that the values after it are credited to none.
class TPlacementFile final : public TPlacementStore {
 public:
  explicit TPlacementFile(QString folder);

  void OpenOrCreateKey(const QString& key) override;
  bool OpenSection(const QString& section, bool create) override;
  bool ValueExists(const QString& name) const override;
  QString ReadText(const QString& name) const override;
  void WriteText(const QString& name, const QString& text) override;
  void Close() override;

  // The file that holds `key` in `folder`.
  static QString FilePath(const QString& folder, const QString& key);

  // A section or value name as the file holds it (UTF-8); two names are one
  // when they differ only in the case of ASCII letters.
  struct Name {
    QByteArray bytes;
    friend bool operator==(const Name& a, const Name& b);
    friend size_t qHash(const Name& name, size_t seed);
  };

 private:
  // Names and texts read from the file are slices of its bytes (no copy);
  // those written in a session are owned.
  struct Value {
    QByteArray name;
    QByteArray text;
  };
  struct Section {
    QByteArray name;
    // In file order; for a name given more than once the first counts.
    std::vector<Value> values;
  };

  void Parse();
  QByteArray Serialize() const;
  Section* FindSection(const QString& name);
  const Value* FindValue(const QString& name) const;

  QString folder_;
  QString path_;        // empty until a key is open
  QByteArray content_;  // the file as read: the bytes the slices point into
  std::vector<Section> sections_;
  QHash<Name, size_t> sectionIndex_;  // index into sections_
  int current_ = -1;                  // index into sections_, -1: no current section
  QString firstUnsavedValue_;         // first value written in this session; empty: nothing to save
};

}  // namespace shell
