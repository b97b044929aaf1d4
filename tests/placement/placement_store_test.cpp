// The placement file: what a person sees in it, what reads back, and how a
// store that cannot be created or written fails.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QtTest>
#include <functional>

#include "placement_test_support.h"
#include "shell/placement_store.h"

using placement_test::ConfigFolder;
using shell::EPlacementStoreError;
using shell::TPlacementFile;

namespace {

// The key also names the store file: the first test expects Quorvel_Vt1.ini in the folder, and the
// error cases expect the key in the message of a failed creation. A change here has to be carried
// into those texts.
const QString kKey = QStringLiteral("Quorvel_Vt1");

// Runs `action` and returns the text of the store error it throws, or
// "<no error>".
QString StoreErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EPlacementStoreError& error) {
    return QString::fromStdString(error.what());
  }
  return QStringLiteral("<no error>");
}

}  // namespace

// Drives TPlacementFile through whole sessions (open the key, open a section, read or write,
// close) on a ConfigFolder made afresh for each test or table case. File contents are compared
// after Close, mostly byte for byte, so order, blank lines and line ends are part of what is
// tested. A slot ending in _data supplies the rows for the slot of the same name, which Qt Test
// runs once per row.
class PlacementStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void writesOneGroupPerSectionAsPlainText();
  void readsBackWhatWasWritten();
  void createsTheKeyEvenWhenOnlyReading();
  void reportsAStoreThatCannotBeCreatedOrWritten();
  void readsADamagedFileAndRewritesItClean_data();
  void readsADamagedFileAndRewritesItClean();
  void readsAndRewritesAVeryLargeFile_data();
  void readsAndRewritesAVeryLargeFile();
};

// Two sessions on one store object: the first builds the file, the second reopens it after Close.
// The same object must therefore be usable again once closed.
void PlacementStoreTest::writesOneGroupPerSectionAsPlainText() {
  ConfigFolder config;
  TPlacementFile store(config.Path());
  store.OpenOrCreateKey(kKey);
  QVERIFY(store.OpenSection(QStringLiteral("FormReviews"), true));
  store.WriteText(QStringLiteral("NormPos(1280x1024)"), QStringLiteral("10,20,642,489"));
  store.WriteText(QStringLiteral("Visible"), QStringLiteral("0"));
  QVERIFY(store.OpenSection(QStringLiteral("SearchReview"), true));
  store.WriteText(QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-4,-4"));
  store.Close();
  // Sections and values stand in the order they were first written, with one blank line between
  // sections and none after the last.
  QCOMPARE(config.StoreText(), QStringLiteral("[FormReviews]\n"
                                              "NormPos(1280x1024)=10,20,642,489\n"
                                              "Visible=0\n"
                                              "\n"
                                              "[SearchReview]\n"
                                              "MinMaxPos=-1,-1,-4,-4\n"));

  // A later session changes one value in its place and leaves the rest.
  store.OpenOrCreateKey(kKey);
  QVERIFY(store.OpenSection(QStringLiteral("FormReviews"), true));
  store.WriteText(QStringLiteral("NormPos(1280x1024)"), QStringLiteral("5,6,637,475"));
  store.Close();
  QCOMPARE(config.StoreText(), QStringLiteral("[FormReviews]\n"
                                              "NormPos(1280x1024)=5,6,637,475\n"
                                              "Visible=0\n"
                                              "\n"
                                              "[SearchReview]\n"
                                              "MinMaxPos=-1,-1,-4,-4\n"));
  // Nothing but the store is left in the folder (no temporary files).
  QCOMPARE(QDir(config.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{QStringLiteral("Quorvel_Vt1.ini")});
}

void PlacementStoreTest::readsBackWhatWasWritten() {
  ConfigFolder config;
  // The file is laid down by the helper, not through WriteText, so a fault in writing cannot hide
  // one in reading.
  config.WriteStore(
      "[FormDemo]\n"
      "NormPos(800x600)=1,2,3,4\n"
      "Visible=1\n");
  TPlacementFile store(config.Path());
  store.OpenOrCreateKey(kKey);

  // Names are found whatever their letter case, as registry names are.
  QVERIFY(store.OpenSection(QStringLiteral("formdemo"), false));
  QVERIFY(store.ValueExists(QStringLiteral("NORMPOS(800X600)")));
  QCOMPARE(store.ReadText(QStringLiteral("NormPos(800x600)")), QStringLiteral("1,2,3,4"));
  // A name must match as a whole: "NormPos" does not find "NormPos(800x600)", and a value that is
  // not there reads as an empty string.
  QVERIFY(!store.ValueExists(QStringLiteral("NormPos")));
  QCOMPARE(store.ReadText(QStringLiteral("NormPos")), QString());

  // A missing section is not created by reading, and reads as empty.
  QVERIFY(!store.OpenSection(QStringLiteral("FormPatches"), false));
  // FormDemo, open until just now, does hold Visible=1. Not finding it here shows that a failed
  // OpenSection leaves no earlier section current.
  QVERIFY(!store.ValueExists(QStringLiteral("Visible")));
  QCOMPARE(store.ReadText(QStringLiteral("Visible")), QString());
  store.Close();
  // Opening and closing without a write leaves the bytes as they were.
  QCOMPARE(config.StoreBytes(), QByteArray("[FormDemo]\nNormPos(800x600)=1,2,3,4\nVisible=1\n"));
}

void PlacementStoreTest::createsTheKeyEvenWhenOnlyReading() {
  ConfigFolder config;
  // The folder itself is missing at the start, so opening the key has to make both folder and
  // file. The file is looked for before Close, which shows that opening creates it.
  QVERIFY(!QFileInfo::exists(config.Path()));
  TPlacementFile store(config.Path());
  store.OpenOrCreateKey(kKey);
  QVERIFY(config.StoreExists());
  // A section reaches the file only with its first value.
  QVERIFY(store.OpenSection(QStringLiteral("FormCompany"), true));
  store.Close();
  // The section was opened for creation but got no value, so not even its header is written.
  QCOMPARE(config.StoreBytes(), QByteArray());
}

// Each case first spoils the place where the store will live, then runs a session and compares the
// text of the error it throws. The damage is done before the store object is constructed.
void PlacementStoreTest::reportsAStoreThatCannotBeCreatedOrWritten() {
  struct Case {
    const char* name;
    std::function<void(const ConfigFolder&)> damage;
    std::function<void(TPlacementFile&)> session;
    QString error;
  };
  const auto openKey = [](TPlacementFile& store) { store.OpenOrCreateKey(kKey); };
  // The returned session copies key and value, since it runs long after these reference parameters
  // are gone. It writes two values so that the name in the message tells which one was refused,
  // and it includes Close, so an error raised there is caught as well.
  const auto writeValue = [](const QString& key, const QString& value) {
    return [=](TPlacementFile& store) {
      store.OpenOrCreateKey(key);
      store.OpenSection(QStringLiteral("FormReviews"), true);
      store.WriteText(QStringLiteral("Flags"), QStringLiteral("0"));
      store.WriteText(QStringLiteral("NormPos"), value);
      store.Close();
    };
  };
  const auto noDamage = [](const ConfigFolder&) {};
  const Case cases[] = {
      {"a regular file where the configuration folder should be",
       [](const ConfigFolder& config) {
         // Only the parent folder is made; the configuration path itself is then taken by a plain
         // file, so no folder can be created there.
         QDir().mkpath(QFileInfo(config.Path()).path());
         QFile file(config.Path());
         QVERIFY(file.open(QIODevice::WriteOnly));
       },
       openKey, QStringLiteral("Failed to create key Quorvel_Vt1")},
      {"a folder where the store file should be",
       [](const ConfigFolder& config) { QVERIFY(QDir().mkpath(config.StorePath())); }, openKey,
       QStringLiteral("Failed to create key Quorvel_Vt1")},
      {"a pipe where the store file should be (must not block)",
       [](const ConfigFolder& config) {
         QDir().mkpath(config.Path());
         // Opening one end of a pipe normally waits until the other end is opened, which nobody
         // does here. A store that opened the path without checking would hang the test. Mode 0600
         // gives the owner access, so permissions are not what makes the case fail.
         QCOMPARE(mkfifo(QFile::encodeName(config.StorePath()).constData(), 0600), 0);
       },
       openKey, QStringLiteral("Failed to create key Quorvel_Vt1")},
      // The file itself can be made, but not the temporary file beside it
      // (its name is too long): the values written cannot be kept.
      {"a store file that cannot be replaced", noDamage,
       writeValue(QString(250, QLatin1Char('k')), QStringLiteral("1,2,3,4")),
       QStringLiteral("Failed to set data for 'Flags'")},
      {"a value that would break the line", noDamage,
       writeValue(kKey, QStringLiteral("1,2\n[Other]")),
       QStringLiteral("Failed to set data for 'NormPos'")},
  };
  for (const Case& test : cases) {
    // A new folder for each case keeps the damage of one from reaching the next.
    ConfigFolder config;
    test.damage(config);
    TPlacementFile store(config.Path());
    QVERIFY2(StoreErrorOf([&] { test.session(store); }) == test.error, test.name);
  }
}

// Each row pairs a damaged file with what NormPos reads as and with the exact bytes expected after
// Visible=0 is added. Visible goes behind the values kept in its section, and whatever could not
// be read is gone from the rewritten file.
void PlacementStoreTest::readsADamagedFileAndRewritesItClean_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("storedNormPos");  // what FormReviews/NormPos reads as
  QTest::addColumn<QByteArray>("rewritten");   // the file after Visible=0 is written

  QTest::newRow("empty file") << QByteArray() << QString()
                              << QByteArray("[FormReviews]\nVisible=0\n");
  // The length 9 is given because the data starts with a zero byte; without it the array would end
  // there and the row would repeat the empty file.
  QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[\x01=\x02\n\x1a", 9) << QString()
                                  << QByteArray("[FormReviews]\nVisible=0\n");
  // Four lines are dropped: the value before the first header, "junk" without an equals sign, "=5"
  // without a name, and the unclosed header. Only NormPos=1,2,3,4 survives.
  QTest::newRow("lines without a name or a section")
      << QByteArray("NormPos=9,9,9,9\n[FormReviews]\njunk\n=5\nNormPos=1,2,3,4\n[broken\n")
      << QStringLiteral("1,2,3,4") << QByteArray("[FormReviews]\nNormPos=1,2,3,4\nVisible=0\n");
  QTest::newRow("a name given twice: the first counts")
      << QByteArray("[FormReviews]\nNormPos=1,2,3,4\nNormPos=5,6,7,8\n")
      << QStringLiteral("1,2,3,4") << QByteArray("[FormReviews]\nNormPos=1,2,3,4\nVisible=0\n");
  // The rewrite also normalises: CR LF becomes LF, and the blanks around the header, name and
  // value are gone.
  QTest::newRow("edited by hand: CR LF, blanks around names and values")
      << QByteArray("[SearchDemo]\r\nVisible=1\r\n\r\n [ FormReviews ] \r\n NormPos = 1,2,3,4 \r\n")
      << QStringLiteral("1,2,3,4")
      << QByteArray("[SearchDemo]\nVisible=1\n\n[FormReviews]\nNormPos=1,2,3,4\nVisible=0\n");
  // Values after a damaged header belong to no section, not to the one
  // before it.
  QTest::newRow("a header without its closing bracket ends the section")
      << QByteArray("[FormReviews]\nFlags=0\n[SearchReview\nNormPos=9,9,9,9\n") << QString()
      << QByteArray("[FormReviews]\nFlags=0\nVisible=0\n");
  QTest::newRow("text after the closing bracket ends the section")
      << QByteArray("[FormReviews]\nFlags=0\n[SearchReview] old\nNormPos=9,9,9,9\n") << QString()
      << QByteArray("[FormReviews]\nFlags=0\nVisible=0\n");
  // The values of the second FormReviews join the first, at the first one's place, so SearchDemo
  // ends up behind all of them.
  QTest::newRow("a section given twice is one section")
      << QByteArray(
             "[FormReviews]\nFlags=0\n[SearchDemo]\nVisible=1\n[FormReviews]\nNormPos=1,2,3,4\n")
      << QStringLiteral("1,2,3,4")
      << QByteArray(
             "[FormReviews]\nFlags=0\nNormPos=1,2,3,4\nVisible=0\n\n[SearchDemo]\nVisible=1\n");
}

void PlacementStoreTest::readsADamagedFileAndRewritesItClean() {
  QFETCH(QByteArray, content);
  QFETCH(QString, storedNormPos);
  QFETCH(QByteArray, rewritten);
  ConfigFolder config;
  config.WriteStore(content);

  TPlacementFile store(config.Path());
  store.OpenOrCreateKey(kKey);
  // The result is not checked because some rows, such as the empty file, have no such section;
  // NormPos then has to read as empty.
  store.OpenSection(QStringLiteral("FormReviews"), false);
  QCOMPARE(store.ReadText(QStringLiteral("NormPos")), storedNormPos);
  // Opened again with true, so that those rows get the section created before the write.
  store.OpenSection(QStringLiteral("FormReviews"), true);
  store.WriteText(QStringLiteral("Visible"), QStringLiteral("0"));
  store.Close();
  QCOMPARE(config.StoreBytes(), rewritten);
}

// Files of about 10 MB in the shapes that are costly to a reader that
// compares each name with every earlier one: many values in one section,
// many sections, one long line. Each reads the right value and is rewritten
// whole. (The time this takes is measured by hand, not asserted.)
void PlacementStoreTest::readsAndRewritesAVeryLargeFile_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QByteArray>("rewrittenEnd");  // how the rewritten file ends
  constexpr int kTarget = 10 * 1024 * 1024;

  QByteArray manyValues("[FormReviews]\n");
  // Makes about 750,000 different names. NormPos is added after them, so finding it means getting
  // past every one.
  for (int i = 0; manyValues.size() < kTarget; ++i)
    manyValues += "Value" + QByteArray::number(i) + "=1\n";
  manyValues += "NormPos=1,2,3,4\n";
  QTest::newRow("many values in one section")
      << manyValues << QByteArray("NormPos=1,2,3,4\nVisible=0\n");

  QByteArray manySections;
  // The same idea with about 400,000 section headers, the wanted section being the last.
  for (int i = 0; manySections.size() < kTarget; ++i) {
    manySections += "[Section" + QByteArray::number(i) + "]\nVisible=1\n";
  }
  manySections += "[FormReviews]\nNormPos=1,2,3,4\n";
  QTest::newRow("many sections") << manySections
                                 << QByteArray("\n[FormReviews]\nNormPos=1,2,3,4\nVisible=0\n");

  // NormPos stands before the long line, and the expected end shows that the long value still
  // reaches its own line end before Visible follows.
  QByteArray longLine("[FormReviews]\nNormPos=1,2,3,4\nLong=");
  longLine += QByteArray(kTarget, 'x') + "\n";
  QTest::newRow("one long line") << longLine << QByteArray("xxx\nVisible=0\n");

  // Each round adds an unclosed header and a line without a name. All are dropped, so the
  // rewritten file ends as if they had never been there.
  QByteArray damage("[FormReviews]\nNormPos=1,2,3,4\n");
  for (int i = 0; damage.size() < kTarget; ++i)
    damage += "[damaged" + QByteArray::number(i) + "\n=\n";
  QTest::newRow("damaged headers") << damage << QByteArray("NormPos=1,2,3,4\nVisible=0\n");
}

// Reads in one session and writes in a second, so the large file is loaded twice. Only the end of
// the result is compared.
void PlacementStoreTest::readsAndRewritesAVeryLargeFile() {
  QFETCH(QByteArray, content);
  QFETCH(QByteArray, rewrittenEnd);
  ConfigFolder config;
  config.WriteStore(content);

  TPlacementFile store(config.Path());
  store.OpenOrCreateKey(kKey);
  QVERIFY(store.OpenSection(QStringLiteral("FormReviews"), false));
  QCOMPARE(store.ReadText(QStringLiteral("NormPos")), QStringLiteral("1,2,3,4"));
  // In the row with many sections the others all hold Visible=1; none of these may show up in
  // FormReviews.
  QVERIFY(!store.ValueExists(QStringLiteral("Visible")));
  store.Close();

  store.OpenOrCreateKey(kKey);
  QVERIFY(store.OpenSection(QStringLiteral("FormReviews"), true));
  store.WriteText(QStringLiteral("Visible"), QStringLiteral("0"));
  store.Close();
  const QByteArray rewritten = config.StoreBytes();
  // On failure only the last 200 bytes are printed, not the whole 10 MB.
  QVERIFY2(rewritten.endsWith(rewrittenEnd), rewritten.right(200).constData());
}

// Needs no window system: this main makes only a core application. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_GUILESS_MAIN(PlacementStoreTest)
#include "placement_store_test.moc"
