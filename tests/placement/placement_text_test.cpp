// The text forms of stored placement values, from tables: no window, no store.
#include <QtTest>

#include "shell/placement_text.h"

using shell::FourNumbers;

// Checks the conversions between stored text and placement values as pure functions, with no state
// shared between the slots. Text goes to integers, then to groups of four numbers, then back to
// text, and a ShowCmd number with its flags goes to window states. The _data slots hold the rows;
// the slot of the same name runs once for each.
class PlacementTextTest : public QObject {
  Q_OBJECT

 private slots:
  // No valid row has the value 7, so a result of 7 means that the text was refused and the
  // fallback was returned.
  void storedIntegers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");  // with fallback 7
    QTest::newRow("decimal") << "96" << 96;
    QTest::newRow("signed") << "-3" << -3;
    QTest::newRow("plus sign") << "+3" << 3;
    QTest::newRow("hexadecimal") << "0x60" << 96;
    QTest::newRow("hexadecimal, capital X") << "0X1f" << 31;
    // Hexadecimal may fill all 32 bits and wrap to a negative number, while the decimal
    // 2147483648, one above the largest int, is refused below.
    QTest::newRow("eight hex digits: a 32-bit pattern") << "0xFFFFFFFF" << -1;
    QTest::newRow("nine hex digits") << "0x100000000" << 7;
    QTest::newRow("0x alone") << "0x" << 7;
    QTest::newRow("int limit") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("beyond the int range") << "2147483648" << 7;
    QTest::newRow("empty") << "" << 7;
    QTest::newRow("sign alone") << "-" << 7;
    QTest::newRow("inner blank") << "9 6" << 7;
    QTest::newRow("trailing letter") << "3x" << 7;
  }
  void storedIntegers() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(shell::ReadStoredInt(text, 7), value);
  }

  void positionTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("numbers");  // defaults 1, 2, 3, 4
    QTest::newRow("four numbers") << "10,20,300,400" << QList<int>{10, 20, 300, 400};
    QTest::newRow("blanks and commas, runs counting as one")
        << " 10 ,, 20,,300   400, " << QList<int>{10, 20, 300, 400};
    QTest::newRow("two numbers: the rest default") << "10,20" << QList<int>{10, 20, 3, 4};
    // A bad word still uses up its place: "abc" gives way to default 1 and "xyz" to default 3,
    // while 20 and 40 stay second and fourth.
    QTest::newRow("malformed words default") << "abc,20,xyz,40" << QList<int>{1, 20, 3, 40};
    QTest::newRow("words after the fourth ignored") << "5 6 7 8 9" << QList<int>{5, 6, 7, 8};
    QTest::newRow("only separators") << " ,, " << QList<int>{1, 2, 3, 4};
    QTest::newRow("hexadecimal words") << "0x10,0X20" << QList<int>{16, 32, 3, 4};
    // Numbers beyond what a desktop can place are brought to its range.
    QTest::newRow("int limits clamped")
        << "-2147483648,2147483647,0xFFFFFFFF,0x7FFFFFFF"
        << QList<int>{shell::kCoordinateMin, shell::kCoordinateMax, -1, shell::kCoordinateMax};
    // The limits are written as plain numbers here, so a change to the coordinate constants fails
    // this row even though the row above would follow it.
    QTest::newRow("just beyond the coordinate range")
        << "-32769,32768,-32768,32767" << QList<int>{-32768, 32767, -32768, 32767};
  }
  void positionTexts() {
    QFETCH(QString, text);
    QFETCH(QList<int>, numbers);
    const FourNumbers read = shell::ReadPositionText(text, {1, 2, 3, 4});
    QCOMPARE(QList<int>(read.begin(), read.end()), numbers);
  }

  // What is written reads back as written.
  void writtenTextsReadBack() {
    // Both ends of the coordinate range are used, so clamping on the way back must leave them
    // unchanged.
    const FourNumbers numbers{-32768, 0, 1234, 32767};
    QCOMPARE(shell::PositionText(numbers), QStringLiteral("-32768,0,1234,32767"));
    QCOMPARE(shell::ReadPositionText(shell::PositionText(numbers), {}), numbers);
    QCOMPARE(shell::SizedValueName(shell::kNormPosValue, QSize(1280, 1024)),
             QStringLiteral("NormPos(1280x1024)"));
  }

  void showCmdStates_data() {
    QTest::addColumn<int>("showCmd");
    QTest::addColumn<int>("flags");
    QTest::addColumn<Qt::WindowStates>("state");
    const Qt::WindowStates normal = Qt::WindowNoState;
    const Qt::WindowStates minimised = Qt::WindowMinimized;
    const Qt::WindowStates maximised = Qt::WindowMaximized;
    // Only 2, 6 and 7 minimise and only 3 maximises; the other rows, including 10 and -3, expect a
    // normal window.
    const struct {
      int showCmd;
      Qt::WindowStates state;
    } rows[] = {{0, normal}, {1, normal}, {2, minimised}, {3, maximised},
                {4, normal}, {5, normal}, {6, minimised}, {7, minimised},
                {8, normal}, {9, normal}, {10, normal},   {-3, normal}};
    for (const auto& row : rows) {
      // The number goes into the row name, so a failure tells which ShowCmd it was.
      QTest::addRow("ShowCmd %d", row.showCmd) << row.showCmd << 0 << row.state;
    }
    // The flag adds the maximised bit to a minimised window, so both bits are set. With ShowCmd 1,
    // in the next row, it changes nothing.
    QTest::newRow("minimised, restoring to maximised")
        << 2 << shell::kRestoreToMaximized << (Qt::WindowMinimized | Qt::WindowMaximized);
    QTest::newRow("the flag does not make a normal window maximised")
        << 1 << shell::kRestoreToMaximized << normal;
  }
  void showCmdStates() {
    QFETCH(int, showCmd);
    QFETCH(int, flags);
    QFETCH(Qt::WindowStates, state);
    QCOMPARE(shell::StateOfShowCmd(showCmd, flags), state);
  }
};

QTEST_GUILESS_MAIN(PlacementTextTest)
#include "placement_text_test.moc"
