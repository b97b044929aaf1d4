// The desktop's short date format handed to the tables: a date shows as the
// locale itself writes it, and a date text in the locale's order reads back.

#include <QDate>
#include <QLocale>
#include <QTest>

#include "ui/cp1252_text.h"
#include "ui/desktop_date_format.h"

// Checks a formatter built from a QLocale and one built from a Qt pattern string. Each _data
// function fills a table, and QTest runs the test function of the same name once per row, where
// QFETCH picks up the columns by name. The first test takes its expected text from QLocale, the
// second from literals, and the second also parses typed text back into a date.
class DesktopDateFormatTest : public QObject {
  Q_OBJECT

 private slots:
  void datesShowAsTheLocaleWritesThem_data();
  void datesShowAsTheLocaleWritesThem();
  void separatorAndOrderOfAPattern_data();
  void separatorAndOrderOfAPattern();
};

void DesktopDateFormatTest::datesShowAsTheLocaleWritesThem_data() {
  QTest::addColumn<QLocale>("locale");
  for (const char* name : {"C", "en_US", "en_GB", "it_IT", "de_DE", "fr_FR", "ja_JP", "ru_RU"}) {
    QTest::newRow(name) << QLocale(QString::fromLatin1(name));
  }
}

void DesktopDateFormatTest::datesShowAsTheLocaleWritesThem() {
  QFETCH(QLocale, locale);
  const dbf::TDateFormat format = ui::DesktopDateFormat(locale);
  // 5 March shows whether day and month are padded; 31 December has two digits in both.
  for (const QDate date : {QDate(1998, 6, 19), QDate(2001, 3, 5), QDate(2003, 12, 31)}) {
    const std::string text = format.Format({date.year(), date.month(), date.day()});
    const QString expected = locale.toString(date, QLocale::ShortFormat);
    // Names the code page cannot hold stay English; every other locale matches.
    if (!ui::ToCp1252(expected)) continue;
    // Format gives code page bytes, so they are decoded before the comparison.
    QCOMPARE(ui::FromCp1252(text), expected);
  }
}

void DesktopDateFormatTest::separatorAndOrderOfAPattern_data() {
  QTest::addColumn<QString>("qtFormat");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QDate>("read");
  QTest::addColumn<QString>("shown");  // 19 June 1998
  QTest::newRow("day.month.year") << "dd.MM.yyyy"
                                  << "5.3.2001" << QDate(2001, 3, 5) << "19.06.1998";
  // Month first, so 3/5/01 is 5 March, not 3 May, and the two-digit year 01 reads as 2001.
  QTest::newRow("month/day/year") << "M/d/yy"
                                  << "3/5/01" << QDate(2001, 3, 5) << "6/19/98";
  QTest::newRow("year-month-day") << "yyyy-MM-dd"
                                  << "2001-03-05" << QDate(2001, 3, 5) << "1998-06-19";
  // The empty typed text skips the parse, so the null QDate is never compared.
  QTest::newRow("quoted text") << "d 'de' MMMM yyyy"
                               << "" << QDate() << "19 de June 1998";
}

void DesktopDateFormatTest::separatorAndOrderOfAPattern() {
  QFETCH(QString, qtFormat);
  QFETCH(QString, typed);
  QFETCH(QDate, read);
  QFETCH(QString, shown);
  const dbf::TDateFormat format = ui::DateFormatFromQt(qtFormat);
  QCOMPARE(QString::fromStdString(format.Format({1998, 6, 19})), shown);
  if (typed.isEmpty()) return;
  const dbf::CivilDate date = format.Parse(typed.toStdString());
  // An impossible day or month would make an invalid QDate, which differs from the valid one
  // expected.
  QCOMPARE(QDate(date.Year, date.Month, date.Day), read);
}

QTEST_MAIN(DesktopDateFormatTest)
#include "desktop_date_format_test.moc"
