// The input fields driven from the keyboard: amounts, telephone numbers,
// dates and searches.
#include "support/test_support.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/inputs/inputs.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// A window holding the field and a second focus target, shown.
struct Stage {
    // Held by value, so the window and whatever is parented to it die with the Stage at the end of
    // the test function.
    QWidget window;
    QLineEdit* other = nullptr;

    // Adding the field to the layout reparents it to `window`, which then deletes it. A field
    // handed to a Stage must therefore come from `new`; one on the stack would be destroyed twice.
    // Tests that need no focus skip the Stage and keep their field on the stack.
    explicit Stage(QWidget* field)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        other = new QLineEdit(&window);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // A widget reports hasFocus() only while its window is the active one, so enter() and
        // leave() depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Focus may arrive through the event loop, so the check polls instead of reading the state
    // once. Keys sent afterwards are sure to meet a field that has already handled its focus-in.
    void enter(QWidget* w) { w->setFocus(Qt::TabFocusReason); QTRY_VERIFY(w->hasFocus()); }
    void leave() { other->setFocus(Qt::TabFocusReason); QTRY_VERIFY(other->hasFocus()); }
};

// Types `text` as the keyboard would, also characters beyond Latin-1.
void type_text(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            // No key code matches such a character; the event's text carries it, and that is what
            // a line edit inserts on the press.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` fills the table for the
// slot of the same name, which then runs once per row. Column names and types there must match the
// QFETCH lines exactly. The object lives for the whole run, so all tests share its temporary
// folder.
class TestInputs : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;

private slots:
    // ---- Amounts ----

    void money_typed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        // An accepted amount comes back grouped with commas whatever separator was typed; a
        // refused one comes back as typed.
        QTest::addColumn<QString>("shown_after_leaving");
        QTest::newRow("plain") << "15000" << true << qint64(15000) << "15,000";
        QTest::newRow("blank groups") << "15 000" << true << qint64(15000) << "15,000";
        QTest::newRow("comma groups") << "15,000" << true << qint64(15000) << "15,000";
        // A dot before exactly three digits is a group separator, so this is fifteen thousand and
        // not fifteen. "12.5" below has one digit after the dot and is refused.
        QTest::newRow("dot groups") << "15.000" << true << qint64(15000) << "15,000";
        QTest::newRow("no-break space") << QString("1\u00a0250\u00a0000") << true << qint64(1250000) << "1,250,000";
        QTest::newRow("narrow no-break space") << QString("2\u202f500") << true << qint64(2500) << "2,500";
        QTest::newRow("negative") << "-1,500" << true << qint64(-1500) << "-1,500";
        QTest::newRow("spaces around") << "  750  " << true << qint64(750) << "750";
        // Zero is displayed as an empty field, and an empty field reads back as a valid 0.
        QTest::newRow("zero empties") << "0" << true << qint64(0) << "";
        QTest::newRow("spaces only") << "   " << true << qint64(0) << "";
        // Beyond the 32-bit range, so the amount has to stay 64-bit all the way to the signal.
        QTest::newRow("huge but whole") << "9 000 000 000 000" << true << qint64(9000000000000) << "9,000,000,000,000";
        // Refused: never read as 0 nor as another number, and kept for correction.
        QTest::newRow("decimal dot") << "12.5" << false << qint64(0) << "12.5";
        QTest::newRow("decimal comma") << "1500,50" << false << qint64(0) << "1500,50";
        QTest::newRow("short group") << "1 50" << false << qint64(0) << "1 50";
        QTest::newRow("letters") << "abc" << false << qint64(0) << "abc";
        QTest::newRow("currency word") << "FCFA" << false << qint64(0) << "FCFA";
        QTest::newRow("amount and currency") << "15000 FCFA" << false << qint64(0) << "15000 FCFA";
        QTest::newRow("lone comma") << "," << false << qint64(0) << ",";
        QTest::newRow("double separator") << "1  000" << false << qint64(0) << "1  000";
        QTest::newRow("sign alone") << "-" << false << qint64(0) << "-";
        // Twenty digits, past the qint64 maximum of 9,223,372,036,854,775,807: refused, neither
        // wrapped nor clamped.
        QTest::newRow("too large") << "99999999999999999999" << false << qint64(0) << "99999999999999999999";
        // These are Arabic-Indic digits, which QChar::isDigit() accepts; an amount takes ASCII
        // digits alone.
        QTest::newRow("other script digits") << QString("\u0661\u0662") << false << qint64(0) << QString("\u0661\u0662");
    }
    void money_typed()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        QFETCH(QString, shown_after_leaving);
        auto* field = new MoneyInput;
        Stage stage(field);
        stage.enter(field->line_edit);
        QSignalSpy values(field, &MoneyInput::valueChanged);
        type_text(field->line_edit, typed);
        // Nothing is regrouped under the cursor: the text stays as typed until the keyboard
        // leaves.
        QCOMPARE(field->line_edit->text(), typed);
        QCOMPARE(field->is_valid(), valid);
        // The dynamic property, the tooltip and is_valid() have to agree: a refused text sets
        // `invalide` and brings a tooltip, an accepted one clears both.
        QCOMPARE(field->property("invalide").toBool(), !valid);
        QCOMPARE(field->line_edit->toolTip().isEmpty(), valid);
        if (valid) {
            QCOMPARE(*field->get_value(), value);
            // last() needs at least one signal. In the rows "0" and "   " the amount is 0 before
            // and after typing, so valueChanged has to follow the edit even when the amount stays
            // the same.
            QCOMPARE(values.last().at(0).toLongLong(), value);
        } else {
            // A refused text yields no value at all, which callers can tell apart from the 0 of an
            // empty field.
            QVERIFY(!field->get_value().has_value());
        }
        stage.leave();
        QCOMPARE(field->line_edit->text(), shown_after_leaving);
        QCOMPARE(field->is_valid(), valid);
        // Coming back turns "15,000" into "15000" for editing. Zero is left out because its field
        // is empty, while QString::number(0) would give "0".
        if (valid && value != 0) {
            stage.enter(field->line_edit);
            QCOMPARE(field->line_edit->text(), QString::number(value));
        }
    }

    void money_signals()
    {
        auto* field = new MoneyInput;
        Stage stage(field);
        stage.enter(field->line_edit);
        QSignalSpy values(field, &MoneyInput::valueChanged);
        QSignalSpy validity(field, &MoneyInput::validityChanged);
        // One signal per key: 1 after the first, 15 after the second. Neither touches
        // validityChanged, which speaks up when validity flips and not at each key.
        QTest::keyClicks(field->line_edit, "15");
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).at(0).toLongLong(), 1);
        QCOMPARE(values.at(1).at(0).toLongLong(), 15);
        QTest::keyClicks(field->line_edit, "x");
        QCOMPARE(values.size(), 2);   // no amount: nothing told
        QCOMPARE(validity.size(), 1);
        QCOMPARE(validity.at(0).at(0).toBool(), false);
        QTest::keyClick(field->line_edit, Qt::Key_Backspace);
        QCOMPARE(validity.size(), 2);
        QCOMPARE(validity.at(1).at(0).toBool(), true);
        QCOMPARE(values.last().at(0).toLongLong(), 15);
        QTest::keyClicks(field->line_edit, "000");
        // Forgets the signals of the three zeros, so the single one counted next comes from
        // leaving the field.
        values.clear();
        stage.leave();   // 15000 -> 15,000: same amount, told again
        QCOMPARE(field->line_edit->text(), QStringLiteral("15,000"));
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.at(0).at(0).toLongLong(), 15000);
        values.clear();
        field->clear();
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.at(0).at(0).toLongLong(), 0);
        // Clearing an already empty field changes no text, so the count stays at 1.
        field->clear();
        QCOMPARE(values.size(), 1);
    }

    void money_set_value_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("15000") << 15000.0 << "15,000";
        QTest::newRow("250000") << 250000.0 << "250,000";
        QTest::newRow("negative") << -1500.0 << "-1,500";
        // Halves go to the even neighbour: 12.5 gives 12 and 3.5 gives 4, where rounding half up
        // would give 13 and 4. 0.4 rounds to 0 and so shows nothing.
        QTest::newRow("12.5 to even") << 12.5 << "12";
        QTest::newRow("0.4") << 0.4 << "";
        QTest::newRow("2.5 to even") << 2.5 << "2";
        QTest::newRow("3.5 to even") << 3.5 << "4";
        QTest::newRow("millions") << 1234567.0 << "1,234,567";
    }
    void money_set_value()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        MoneyInput field;
        field.set_value(value);
        QCOMPARE(field.line_edit->text(), text);
        // nearbyint() follows the current rounding mode, by default to nearest with ties to even,
        // the rule the text column was written for.
        QCOMPARE(*field.get_value(), qint64(std::nearbyint(value)));
    }

    void money_set_value_other_forms()
    {
        MoneyInput field;
        field.set_value(15000);
        QCOMPARE(field.line_edit->text(), QStringLiteral("15,000"));
        // No value empties the field, yet get_value() still holds 0 and may be dereferenced.
        field.set_value(std::nullopt);
        QVERIFY(field.line_edit->text().isEmpty());
        QCOMPARE(*field.get_value(), 0);
        field.set_value(qint64(-42));
        QCOMPARE(field.line_edit->text(), QStringLiteral("-42"));
        // NaN has no whole amount. The refusal comes before the field is touched, so the -42 set
        // earlier must survive it.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, field.set_value(std::nan("")));
        QCOMPARE(field.line_edit->text(), QStringLiteral("-42"));
        // The lowest qint64 has no positive counterpart, so formatting by negating first would
        // overflow on it.
        QCOMPARE(MoneyInput::format_amount(std::numeric_limits<qint64>::min()),
                 QStringLiteral("-9,223,372,036,854,775,808"));
    }

    void money_read_only()
    {
        auto* field = new MoneyInput;
        const QString editable = field->styleSheet();
        Stage stage(field);
        // Written straight to the inner line edit, without commas, so that any regrouping on focus
        // changes would show. Read-only, the text has to come through enter() and leave()
        // unchanged.
        field->line_edit->setText("15000");
        field->setReadOnly(true);
        QVERIFY(field->line_edit->isReadOnly());
        QCOMPARE(field->line_edit->styleSheet(), QStringLiteral("QWidget { background-color: #f5f5f5; color: #64748b; }"));
        QVERIFY(!field->styleSheet().contains("hover"));
        QVERIFY(!field->styleSheet().contains("QLineEdit"));
        stage.enter(field->line_edit);
        stage.leave();
        QCOMPARE(field->line_edit->text(), QStringLiteral("15000"));
        field->setReadOnly(false);
        // Switching back must restore the very sheet saved at the start, and drop the one put on
        // the inner line edit.
        QCOMPARE(field->styleSheet(), editable);
        QVERIFY(field->line_edit->styleSheet().isEmpty());
    }

    void money_layout()
    {
        MoneyInput field;
        // Without Q_OBJECT in the class this would give the base class's name, and style sheet
        // selectors on the type would not match.
        QCOMPARE(QString(field.metaObject()->className()), QStringLiteral("MoneyInput"));
        QCOMPARE(field.objectName(), QStringLiteral("moneyInput"));
        QCOMPARE(field.minimumHeight(), 36);
        QCOMPARE(field.currency_label->text(), QStringLiteral("FCFA"));
        QCOMPARE(field.line_edit->placeholderText(), QStringLiteral("0"));
        // alignment() also carries vertical flags; the mask keeps the horizontal part for the
        // comparison.
        QCOMPARE(field.line_edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(!field.icon_label->pixmap().isNull());
        QCOMPARE(field.icon_label->pixmap().size(), QSize(16, 16));
    }

    void focus_marks_the_field()
    {
        auto* field = new MoneyInput;
        Stage stage(field);
        // Activating the window may give the keyboard to its first field, so the test moves it
        // away to start from a known state.
        stage.leave();
        QVERIFY(!field->property("focusWithin").toBool());
        stage.enter(field->line_edit);
        QVERIFY(field->property("focusWithin").toBool());
        stage.leave();
        QVERIFY(!field->property("focusWithin").toBool());
    }

    // ---- Telephone numbers ----

    void phone_set_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("digits");
        // Every sign is dropped first, then the ten digits are shown in pairs. Eight digits are
        // paired too; the rows with 7, 9, 11 and 14 digits stay in one block.
        QTest::newRow("ten digits with signs") << "07-12.34 56+78" << "07 12 34 56 78" << "0712345678";
        QTest::newRow("eight digits") << "97123456" << "97 12 34 56" << "97123456";
        QTest::newRow("seven digits") << "1234567" << "1234567" << "1234567";
        QTest::newRow("nine digits") << "123 456 789" << "123456789" << "123456789";
        QTest::newRow("country code") << "+229 97 12 34 56" << "22997123456" << "22997123456";
        QTest::newRow("more than 14 digits") << "1234567890123456" << "12345678901234" << "12345678901234";
        QTest::newRow("no digit") << "abc" << "" << "";
        QTest::newRow("other script digits") << QString("\u0661\u0662 12") << "12" << "12";
    }
    void phone_set()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QFETCH(QString, digits);
        PhoneInput field;
        field.set_phone(given);
        QCOMPARE(field.line_edit->text(), shown);
        QCOMPARE(field.get_phone(), digits);
        // The formatted number must match the static helper applied to the bare digits, whatever
        // the field was given.
        QCOMPARE(field.get_phone_formatted(), PhoneInput::paired(digits));
    }

    void phone_typed_and_focus()
    {
        auto* field = new PhoneInput;
        Stage stage(field);
        QSignalSpy spy(field, &PhoneInput::phoneChanged);
        stage.enter(field->line_edit);
        // The plus sign uses one of the 14 places, so 13 digits fit: the final 9 and the letters
        // are lost. get_phone() and the signal leave the plus out.
        QTest::keyClicks(field->line_edit, "+22997123456789xyz");
        QCOMPARE(field->line_edit->text().size(), 14);   // typing stops at 14
        QCOMPARE(field->line_edit->text(), QStringLiteral("+2299712345678"));
        QCOMPARE(field->get_phone(), QStringLiteral("2299712345678"));
        QVERIFY(!spy.last().at(0).toString().contains('+'));
        field->clear();
        QCOMPARE(spy.last().at(0).toString(), QString());
        QVERIFY(field->get_phone_formatted().isEmpty());

        QTest::keyClicks(field->line_edit, "0712345678");
        spy.clear();
        stage.leave();
        QCOMPARE(field->line_edit->text(), QStringLiteral("07 12 34 56 78"));
        // Pairing changes the text but not the number, and is told once, with bare digits.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("0712345678"));
        QCOMPARE(field->get_phone_formatted(), QStringLiteral("07 12 34 56 78"));
        stage.enter(field->line_edit);
        QCOMPARE(field->line_edit->text(), QStringLiteral("0712345678"));
        QCOMPARE(spy.last().at(0).toString(), QStringLiteral("0712345678"));
        // With the keyboard in the field the text is unpaired, yet the formatted form still has
        // its spaces: it is built from the digits and not read from the screen.
        QCOMPARE(field->get_phone_formatted(), QStringLiteral("07 12 34 56 78"));
        spy.clear();
        field->line_edit->setText("0712345678");   // same text: nothing told
        QCOMPARE(spy.size(), 0);
    }

    // ---- Dates ----

    void date_field()
    {
        DateInput field;
        QCOMPARE(QString(field.metaObject()->className()), QStringLiteral("DateInput"));
        QCOMPARE(field.objectName(), QStringLiteral("dateInput"));
        QCOMPARE(field.get_date(), QDate::currentDate());
        QCOMPARE(field.date_edit->text(), QDate::currentDate().toString("dd/MM/yyyy"));
        QVERIFY(field.date_edit->calendarPopup());

        QSignalSpy spy(&field, &DateInput::dateChanged);
        // A date with a time is accepted and its time dropped. Setting the same day again as a
        // plain QDate is then no change and sends nothing.
        field.set_date(QDateTime(QDate(2024, 3, 5), QTime(23, 59)));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toDate(), QDate(2024, 3, 5));
        QCOMPARE(field.get_date(), QDate(2024, 3, 5));
        QCOMPARE(field.date_edit->text(), QStringLiteral("05/03/2024"));
        field.set_date(QDate(2024, 3, 5));
        QCOMPARE(spy.size(), 1);
        // Clearing goes back to today, not to an empty date; doing it twice sends one signal.
        field.clear();
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toDate(), QDate::currentDate());
        field.clear();
        QCOMPARE(spy.size(), 2);
    }

    // Under the theme's sheet, whose flat chevron the plain date boxes take:
    // the field draws no arrow at its right edge (its calendar icon stands
    // for the drop-down), where a plain date box draws the chevron.
    void date_sans_fleche()
    {
        const QString feuille = qApp->styleSheet();
        theme::StyleManager().apply_saved_theme(*qApp);
        // Dark pixels of the arrow's colour in the right `largeur` pixels.
        const auto sombres = [](QWidget& w, int largeur) {
            const QImage image = w.grab().toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = image.width() - largeur; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // The comparison adds 1 for a dark pixel and 0 otherwise. All three channels
                    // must be below their limits, so light backgrounds do not count.
                    n += c.red() < 140 && c.green() < 150 && c.blue() < 170;
                }
            return n;
        };
        DateInput champ;
        champ.resize(220, 44);
        champ.show();
        QVERIFY(QTest::qWaitForWindowExposed(&champ));
        QDateEdit simple;
        simple.setCalendarPopup(true);
        simple.resize(220, 36);
        simple.show();
        QVERIFY(QTest::qWaitForWindowExposed(&simple));
        const int fleche_simple = sombres(simple, 24);
        const int fleche_du_champ = sombres(champ, 16);
        // The sheet belongs to the whole application and would reach the later tests. It is put
        // back before the two final checks, since a failed check returns at once.
        qApp->setStyleSheet(feuille);
        // The plain box is the control: unless its chevron is seen here, a count of 0 for the
        // field would prove nothing.
        QVERIFY(fleche_simple > 0);
        QCOMPARE(fleche_du_champ, 0);
    }

    void date_typed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("full date") << "31122023" << QDate(2023, 12, 31);
        QTest::newRow("leap day") << "29022024" << QDate(2024, 2, 29);
        QTest::newRow("first of january") << "01012025" << QDate(2025, 1, 1);
    }
    void date_typed()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        auto* field = new DateInput;
        // Sections are typed one after the other, so the date in between matters. From 15 January
        // 2020, "29022024" passes through 29 January and 29 February 2020, which exists because
        // 2020 is a leap year, before the year becomes 2024. January likewise has room for the 31
        // of the first row.
        field->set_date(QDate(2020, 1, 15));
        Stage stage(field);
        stage.enter(field->date_edit);
        QVERIFY(field->property("focusWithin").toBool());
        QSignalSpy spy(field, &DateInput::dateChanged);
        // Keys go to the current section. Starting from the day, eight digits without separators
        // run on through month and year.
        field->date_edit->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(field->date_edit, typed);
        QCOMPARE(field->get_date(), expected);
        QCOMPARE(spy.last().at(0).toDate(), expected);
    }

    void date_from_calendar()
    {
        auto* field = new DateInput;
        field->set_date(QDate(2024, 5, 10));
        Stage stage(field);
        QSignalSpy spy(field, &DateInput::dateChanged);
        // Null unless the date edit has its calendar popup enabled; the popup itself need not be
        // open.
        QCalendarWidget* cal = field->date_edit->calendarWidget();
        QVERIFY(cal);
        cal->setSelectedDate(QDate(2024, 5, 20));
        // Selecting a date in the calendar is not a click, so the signal is sent by hand after it.
        emit cal->clicked(QDate(2024, 5, 20));   // what a click on a day sends
        QTRY_COMPARE(field->get_date(), QDate(2024, 5, 20));
        QCOMPARE(spy.last().at(0).toDate(), QDate(2024, 5, 20));
    }

    // ---- Searches ----

    void search_input()
    {
        auto* field = new SearchInput;
        QCOMPARE(QString(field->metaObject()->className()), QStringLiteral("SearchInput"));
        QCOMPARE(field->objectName(), QStringLiteral("searchInput"));
        QCOMPARE(field->line_edit->placeholderText(), QStringLiteral("Rechercher..."));
        field->setPlaceholderText("Rechercher un produit...");
        QCOMPARE(field->line_edit->placeholderText(), QStringLiteral("Rechercher un produit..."));
        Stage stage(field);
        stage.enter(field->line_edit);
        QSignalSpy texts(field, &SearchInput::textChanged);
        QSignalSpy returns(field, &SearchInput::returnPressed);
        // The surrounding blanks must reach both the signal and text(): the field does not trim
        // what it is given.
        QTest::keyClicks(field->line_edit, " riz ");
        QCOMPARE(texts.last().at(0).toString(), QStringLiteral(" riz "));
        QCOMPARE(field->text(), QStringLiteral(" riz "));
        QTest::keyClick(field->line_edit, Qt::Key_Return);
        // Key_Return is the main key and Key_Enter the keypad's; both have to launch the search.
        QTest::keyClick(field->line_edit, Qt::Key_Enter);
        QCOMPARE(returns.size(), 2);
        // Five presses for the five characters of " riz ", blanks included, which brings the text
        // down to empty.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(field->line_edit, Qt::Key_Backspace);
        QCOMPARE(texts.last().at(0).toString(), QString());
        field->setText("huile");
        QCOMPARE(texts.last().at(0).toString(), QStringLiteral("huile"));
        field->clear();
        QCOMPARE(texts.last().at(0).toString(), QString());
    }

    void search_bar()
    {
        auto* bar = new SearchBar;
        QCOMPARE(bar->placeholderText(), QStringLiteral("Rechercher par nom, téléphone..."));
        QCOMPARE(bar->minimumHeight(), 40);
        QCOMPARE(bar->maximumHeight(), 40);
        QCOMPARE(bar->search_action->iconText(), QStringLiteral("🔍"));
        QVERIFY(bar->actions().contains(bar->search_action));
        // The sheet before any focus change. From then on gaining and losing the keyboard swap
        // whole sheets, so the test compares the complete strings.
        QCOMPARE(bar->styleSheet(), SearchBar::style_initial());
        Stage stage(bar);
        stage.enter(bar);
        QCOMPARE(bar->styleSheet(), SearchBar::style_focused());
        QVERIFY(bar->styleSheet().contains("border: 2px solid #ff9900;"));
        stage.leave();
        QCOMPARE(bar->styleSheet(), SearchBar::style_unfocused());
        // Focus is expressed by the swap itself, so neither sheet may carry a :focus or :hover
        // rule, nor set a font family of its own.
        for (const QString& s : {SearchBar::style_focused(), SearchBar::style_unfocused()}) {
            QVERIFY(!s.contains("font-family"));
            QVERIFY(!s.contains(":focus"));
            QVERIFY(!s.contains(":hover"));
        }
    }
};

// Creates the QApplication the widgets need and runs the slots. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestInputs)
#include "tst_inputs.moc"
