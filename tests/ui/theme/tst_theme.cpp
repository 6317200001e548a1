// Colours, palettes, the stylesheet loader, the theme manager and the icons.
#include "support/test_support.h"
#include "ui/theme/theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// WriteOnly by itself truncates an existing file in Qt, so a default file can be replaced by a
// shorter text without leaving a tail of the old one.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as a null string, which compares equal to empty text. A test
// that must tell the two apart cannot do it through this helper.
QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// m_folder redirects the default styles folder into a temporary place, as
// default_files_and_their_layout() checks. The tests share that folder and the application's
// palette and stylesheet, so those that need fresh default files remove the folder before building
// a manager.
class TestTheme : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;

private slots:
    void colours_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blue") << QString(theme::PELVOR_BLUE) << "#004a8d";
        QTest::newRow("orange") << QString(theme::PELVOR_ORANGE) << "#ff9900";
        // Compared with another constant instead of a literal, so the two must stay equal even if
        // the red is changed.
        QTest::newRow("error is red") << QString(theme::ERROR) << QString(theme::PELVOR_RED);
        QTest::newRow("alternate") << QString(theme::BG_ALTERNATE) << "#f1f5f9";
        QTest::newRow("shadow light") << QString(theme::SHADOW_LIGHT) << "rgba(0, 0, 0, 0.05)";
        QTest::newRow("shadow medium") << QString(theme::SHADOW_MEDIUM) << "rgba(0, 0, 0, 0.1)";
        QTest::newRow("shadow dark") << QString(theme::SHADOW_DARK) << "rgba(0, 0, 0, 0.2)";
        QTest::newRow("dark secondary") << QString(theme::DARK_TEXT_SECONDARY) << "#a0a0a0";
    }
    void colours()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(value, expected);
    }

    void to_qcolor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("hex6") << "#004a8d" << QColor(0x00, 0x4a, 0x8d);
        // Eight digits are RGB then alpha, not Qt's #AARRGGBB.
        QTest::newRow("hex8 rgba") << "#004a8d80" << QColor(0x00, 0x4a, 0x8d, 0x80);
        // 0.1 of 255 is 25.5, which may end up as 25 or 26 depending on the rounding; to_qcolor()
        // below accepts a difference of one.
        QTest::newRow("rgba fraction") << "rgba(0, 0, 0, 0.1)" << QColor(0, 0, 0, 26);
        QTest::newRow("rgb") << "rgb(255, 153, 0)" << QColor(255, 153, 0);
        QTest::newRow("name") << "red" << QColor(Qt::red);
        QTest::newRow("garbage") << "bleu" << QColor();
        // A component above 255 makes the whole colour invalid; it is not clamped to 255.
        QTest::newRow("out of range") << "rgb(300, 0, 0)" << QColor();
    }
    void to_qcolor()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        const QColor c = theme::to_qcolor(text);
        // Validity is compared first because an invalid QColor still reports black from rgb(), so
        // it could pass for a real black.
        QCOMPARE(c.isValid(), expected.isValid());
        if (expected.isValid()) {
            // rgb() leaves the alpha out, so the alpha gets its own check with a tolerance of one
            // step.
            QCOMPARE(c.rgb(), expected.rgb());
            QVERIFY(qAbs(c.alpha() - expected.alpha()) <= 1);
        }
    }

    void brand_palette()
    {
        const QPalette p = theme::create_pelvor_palette();
        const QPalette def;
        QCOMPARE(p.color(QPalette::Disabled, QPalette::WindowText), QColor("#64748b"));
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), QColor("#64748b"));
        QCOMPARE(p.color(QPalette::Disabled, QPalette::ButtonText), QColor("#64748b"));
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Base), QColor("#f5f5f5"));
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Window), QColor("#f8fafc"));
        // The selection keeps the brand blue in the disabled group, while the disabled text roles
        // above turn to the secondary grey.
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Highlight), QColor("#004a8d"));
        for (auto g : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(p.color(g, QPalette::Base), QColor("#ffffff"));
            QCOMPARE(p.color(g, QPalette::Text), QColor("#1e293b"));
            QCOMPARE(p.color(g, QPalette::AlternateBase), QColor(theme::BG_ALTERNATE));
            QCOMPARE(p.color(g, QPalette::PlaceholderText), QColor("#64748b"));
            QCOMPARE(p.color(g, QPalette::BrightText), QColor("#dc3545"));
            QCOMPARE(p.color(g, QPalette::LinkVisited), QColor("#004a8d"));
        }
        // Without a group argument, color() reads the palette's current group, which is Active
        // unless it has been changed.
        QCOMPARE(p.color(QPalette::HighlightedText), QColor(Qt::white));
        // Roles left alone keep the default palette's colour.
        QCOMPARE(p.color(QPalette::Shadow), def.color(QPalette::Shadow));
    }

    void dark_palette()
    {
        const QPalette p = theme::create_dark_palette();
        const QPalette def;
        // Unlike the brand palette, the dark one gives the disabled group the same colours as the
        // active and inactive ones for these roles.
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(p.color(g, QPalette::Window), QColor("#1e1e1e"));
            QCOMPARE(p.color(g, QPalette::Text), QColor("#e0e0e0"));
            QCOMPARE(p.color(g, QPalette::Base), QColor("#2d2d2d"));
            QCOMPARE(p.color(g, QPalette::AlternateBase), QColor("#1e1e1e"));
            QCOMPARE(p.color(g, QPalette::Highlight), QColor("#004a8d"));
            QCOMPARE(p.color(g, QPalette::HighlightedText), QColor(Qt::white));
            QCOMPARE(p.color(g, QPalette::PlaceholderText), QColor("#a0a0a0"));
        }
        // These five roles are not set by the dark palette, so they must equal those of a
        // default-built QPalette, whatever the platform style makes them.
        for (auto r : {QPalette::Link, QPalette::LinkVisited, QPalette::BrightText, QPalette::ToolTipBase,
                       QPalette::ToolTipText})
            QCOMPARE(p.color(r), def.color(r));
    }

    void palettes_are_independent()
    {
        QPalette a = theme::create_pelvor_palette();
        const QPalette b = theme::create_pelvor_palette();
        QCOMPARE(a, b);
        // Changing one copy must touch neither the palette made earlier nor one made later, so the
        // function may not hand out shared state that callers can alter.
        a.setColor(QPalette::Window, Qt::black);
        QCOMPARE(b.color(QPalette::Window), QColor("#f8fafc"));
        QCOMPARE(theme::create_pelvor_palette().color(QPalette::Window), QColor("#f8fafc"));
    }

    // The "-" marker means the file is not written, which leaves empty bytes free to mean a file
    // that exists but holds nothing. The two differ in the result: a missing base adds nothing, an
    // empty one still adds its line feed.
    void loader_data()
    {
        QTest::addColumn<QByteArray>("base");   // "-" : no file
        QTest::addColumn<QByteArray>("own");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither file") << QByteArray("-") << QByteArray("-") << "";
        QTest::newRow("base only") << QByteArray("A {}") << QByteArray("-") << "A {}\n";
        QTest::newRow("theme only") << QByteArray("-") << QByteArray("B {}") << "B {}";
        // The base comes first, then a line feed, then the theme's own text, so that at equal
        // specificity the theme's rules win over the base's.
        QTest::newRow("both") << QByteArray("A {}") << QByteArray("B {}") << "A {}\nB {}";
        QTest::newRow("empty base keeps its line feed") << QByteArray("") << QByteArray("B") << "\nB";
        // A base that cannot be decoded counts as empty text, and the theme's own part is still
        // loaded: the result is "\nB".
        QTest::newRow("base not utf8") << QByteArray("A \xff\xfe {}") << QByteArray("B") << "\nB";
        // Both the CR LF pair and the lone CR become one line feed. The final line feed is the one
        // added after the base.
        QTest::newRow("crlf read as lf") << QByteArray("A\r\nB\rC") << QByteArray("-") << "A\nB\nC\n";
        QTest::newRow("variables, every occurrence")
            << QByteArray("a: $PELVOR_BLUE; b: $PELVOR_BLUE;") << QByteArray("c: $TEXT_SECONDARY")
            << "a: #004a8d; b: #004a8d;\nc: #64748b";
        // Substitution is plain text replacement with no check for the end of a word:
        // $PELVOR_BLUEISH contains $PELVOR_BLUE, so it becomes #004a8d followed by ISH. Names in
        // another case or not known to the loader stay as written.
        QTest::newRow("case and unknown names kept")
            << QByteArray("$pelvor_blue $HOVER_BLUE $PELVOR_BLUEISH") << QByteArray("-")
            << "$pelvor_blue $HOVER_BLUE #004a8dISH\n";
    }
    void loader()
    {
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, own);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        if (base != "-")
            write(dir.filePath("base.qss"), base);
        if (own != "-")
            write(dir.filePath("maison.qss"), own);
        // Every row has a folder of its own, so a file written for one row cannot be picked up by
        // the next.
        const theme::QSSLoader loader(dir.path());
        QCOMPARE(loader.load(QStringLiteral("maison")), expected);
    }

    void default_files_and_their_layout()
    {
        const QString dir = theme::default_styles_dir();
        QVERIFY(dir.startsWith(m_folder.path()));
        // The manager's constructor writes the default files, so removing the folder first
        // guarantees that the texts read below are freshly written and not left by another test.
        QDir(dir).removeRecursively();
        theme::StyleManager manager;
        QCOMPARE(manager.current_theme, QStringLiteral("pelvor"));
        QCOMPARE(manager.available_themes, (QStringList{"pelvor", "light", "dark"}));
        const QList<std::pair<QString, QString>> files{
            {"base.qss", "PELVOR FRAMEWORK - STYLES DE BASE"},
            {"pelvor.qss", "THÈME PELVOR"},
            {"light.qss", "THÈME CLAIR"},
            {"dark.qss", "THÈME SOMBRE"}};
        for (const auto& [name, title] : files) {
            const QString text = read(QDir(dir).filePath(name));
            QCOMPARE(text, theme::default_qss(name));
            const QString bar = QString(44, QLatin1Char('='));
            // The header is a comment opening with a bar of 44 equals signs, the title, a second
            // bar and an empty line. The title and the second bar are indented by three spaces to
            // line up with the first.
            QVERIFY2(text.startsWith("/* " + bar + "\n   " + title + "\n   " + bar + " */\n\n"),
                     qPrintable(name));
            QVERIFY(text.endsWith("}\n"));
            // No dollar sign may remain: the colours are already written out in the default files.
            QVERIFY(!text.contains('$'));
        }
        QVERIFY(read(QDir(dir).filePath("pelvor.qss"))
                    .contains("/* ---------- BOUTONS PELVOR ---------- */\nPrimaryButton {\n"
                              "    background-color: #004a8d;\n    color: white;\n}\n"));
        // Default files carry no variables: loading returns them joined, unchanged.
        QCOMPARE(manager.qss_loader().load("dark"),
                 theme::default_qss("base.qss") + "\n" + theme::default_qss("dark.qss"));
    }

    void user_files_are_never_overwritten()
    {
        // The first manager lives just long enough to write the defaults. The second then finds
        // one file edited and one missing: it must keep the edited one and write the missing one
        // again.
        const QString dir = theme::default_styles_dir();
        { theme::StyleManager first; }
        write(QDir(dir).filePath("light.qss"), "QWidget { color: red; }");
        QFile::remove(QDir(dir).filePath("dark.qss"));
        theme::StyleManager second;
        QCOMPARE(read(QDir(dir).filePath("light.qss")), QStringLiteral("QWidget { color: red; }"));
        QCOMPARE(read(QDir(dir).filePath("dark.qss")), theme::default_qss("dark.qss"));
    }

    // The default an earlier version wrote, never edited, is the program's:
    // it takes today's, so that a mended rule (a selected cell under the
    // pointer once turned white on light blue) reaches the shops. The same
    // text edited by the user stays.
    void earlier_defaults_are_brought_up_to_date_data()
    {
        // Each row describes a former base.qss by its line endings, whether the user edited it and
        // how many mends it already had. The second manager must recognise the unedited ones
        // whatever their line endings.
        QTest::addColumn<QString>("fin_de_ligne");
        QTest::addColumn<bool>("modifie");
        // How many mends the earlier version already had: the hovered
        // cell's, then the date boxes' drop-down.
        QTest::addColumn<int>("mendee");
        QTest::newRow("tel qu'écrit") << "\n" << false << 0;
        QTest::newRow("fins de ligne Windows") << "\r\n" << false << 0;
        QTest::newRow("modifié par l'utilisateur") << "\n" << true << 0;
        QTest::newRow("l'avant-dernière version") << "\n" << false << 1;
        QTest::newRow("la dernière version") << "\n" << false << 2;
    }
    void earlier_defaults_are_brought_up_to_date()
    {
        QFETCH(QString, fin_de_ligne);
        QFETCH(bool, modifie);
        QFETCH(int, mendee);
        const QString dir = theme::default_styles_dir();
        { theme::StyleManager first; }
        // An earlier version: before the tooltips had a rule of their own,
        // before the date boxes' drop-down was drawn flat, before the
        // hovered cell's mend, as far as it had them.
        QString ancien = theme::default_qss("base.qss");
        // The tooltip section is cut off together with all that follows it. indexOf() gives -1
        // when the heading is not found, so the check stops the test if the heading in the default
        // text is ever renamed.
        const qsizetype bulles = ancien.indexOf("\n/* ---------- TOOLTIPS ---------- */");
        QVERIFY(bulles > 0);
        ancien.truncate(bulles);
        // The mends are cumulative: 0 undoes both, 1 undoes just the drop-down's, and 2 undoes
        // neither, leaving a text that lacks only the tooltip section. The replaced strings must
        // match today's default text exactly, because replace() does nothing when it finds no
        // match.
        if (mendee < 1)
            ancien.replace("/* The cell under the pointer is tinted; a selected one keeps the selection's\n"
                           "   blue under it, its text white. */\nQTableWidget::item:hover:!selected {",
                           "QTableWidget::item:hover {");
        if (mendee < 2)
            ancien.replace("QComboBox::drop-down, QDateEdit::drop-down {", "QComboBox::drop-down {")
                .replace("QComboBox::down-arrow, QDateEdit::down-arrow {", "QComboBox::down-arrow {");
        QVERIFY(ancien != theme::default_qss("base.qss"));
        if (modifie)
            ancien += "QLabel { color: red; }\n";
        // The conversion comes last so that it also covers the line added for the edited case. The
        // file is opened without the Text flag, so the chosen line endings reach the disk
        // unchanged.
        ancien.replace("\n", fin_de_ligne);
        QFile f(QDir(dir).filePath("base.qss"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ancien.toUtf8());
        // Closing flushes the text before the second manager reads the file.
        f.close();
        theme::StyleManager second;
        // An unedited file must now equal today's default; an edited one must still differ from
        // it.
        QCOMPARE(read(QDir(dir).filePath("base.qss")) == theme::default_qss("base.qss"), !modifie);
    }

    void folder_that_cannot_be_made_throws()
    {
        QTemporaryDir tmp;
        write(tmp.filePath("PelvorPOS"), "a file where the folder should be");
        const QByteArray saved = qgetenv("LOCALAPPDATA");
        // The default folder depends on this variable. It is pointed at a place where an ordinary
        // file occupies the folder's name, so the folder cannot be created and the constructor
        // throws. The saved value is put back afterwards for the tests that follow.
        qputenv("LOCALAPPDATA", tmp.path().toUtf8());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, theme::StyleManager());
        qputenv("LOCALAPPDATA", saved);
    }

    void apply_theme_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("own_file");
        QTest::addColumn<QColor>("window");
        QTest::newRow("pelvor") << "pelvor" << "pelvor.qss" << QColor("#f8fafc");
        QTest::newRow("light runs on the brand palette") << "light" << "light.qss" << QColor("#f8fafc");
        QTest::newRow("dark") << "dark" << "dark.qss" << QColor("#1e1e1e");
        // A name without a file or palette of its own is still applied: it gets the brand palette,
        // and the stylesheet is the base, its line feed and nothing more.
        QTest::newRow("no file of its own") << "inconnu" << "" << QColor("#f8fafc");
    }
    void apply_theme()
    {
        QFETCH(QString, name);
        QFETCH(QString, own_file);
        QFETCH(QColor, window);
        QDir(theme::default_styles_dir()).removeRecursively();
        theme::StyleManager manager;
        // The theme is chosen by setting the field; apply_theme() takes only the application and
        // works from the field's value.
        manager.current_theme = name;
        manager.apply_theme(*qApp);
        QCOMPARE(QApplication::palette().color(QPalette::Window), window);
        const QString own = own_file.isEmpty() ? QString() : theme::default_qss(own_file);
        QCOMPARE(qApp->styleSheet(), theme::default_qss("base.qss") + "\n" + own);
    }

    void without_files_the_stylesheet_stays()
    {
        theme::StyleManager manager;
        qApp->setStyleSheet("QLabel { color: green; }");
        // The folder is removed after the manager is built, because the constructor would write
        // the files again. With nothing to load, the palette still changes but the current
        // stylesheet is not replaced by an empty one.
        QDir(manager.styles_dir()).removeRecursively();
        manager.current_theme = "dark";
        manager.apply_theme(*qApp);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#1e1e1e"));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: green; }"));
        // The stylesheet belongs to the application, so it would otherwise carry over into the
        // next test.
        qApp->setStyleSheet(QString());
    }

    void toggle_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("pelvor") << "pelvor" << "light";
        QTest::newRow("light") << "light" << "dark";
        QTest::newRow("dark") << "dark" << "pelvor";
        // The cycle runs pelvor, light, dark and back to pelvor. A name outside it moves on to
        // light, just as pelvor does.
        QTest::newRow("outside the cycle") << "bleu" << "light";
    }
    void toggle()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        theme::StyleManager manager;
        manager.current_theme = from;
        QCOMPARE(manager.toggle_theme(*qApp), to);
        QCOMPARE(manager.current_theme, to);
        QCOMPARE(manager.get_icon_size(), QSize(24, 24));
    }

    void chosen_theme_is_saved_and_restored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("applied");
        QTest::newRow("dark") << "dark" << "dark";
        QTest::newRow("nothing stored") << "" << "pelvor";
        // A stored value that is not a known theme is not taken as the current theme, which also
        // keeps it from being used as a file name; pelvor is applied instead.
        QTest::newRow("not a theme name") << "../../etc/x" << "pelvor";
    }
    void chosen_theme_is_saved_and_restored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, applied);
        QString store = stored;
        int writes = 0;
        // The two callbacks stand in for the settings store. They capture locals by reference, so
        // they have to be replaced before this function returns.
        theme::set_theme_persistence([&] { return store; },
                                     [&](const QString& t) { store = t; ++writes; });
        theme::StyleManager manager;
        QCOMPARE(manager.apply_saved_theme(*qApp), applied);
        // Restoring the saved theme must not write it back, even when the stored value was refused
        // and pelvor was applied in its place.
        QCOMPARE(writes, 0);
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 QColor(applied == "dark" ? "#1e1e1e" : "#f8fafc"));
        manager.current_theme = "light";
        manager.apply_theme(*qApp);
        // An ordinary apply_theme() does save: the name has gone through the writer callback into
        // the local store.
        QCOMPARE(store, QStringLiteral("light"));
        // A failing store loses the memory of the choice, not the look.
        theme::set_theme_persistence(nullptr, [](const QString&) { throw std::runtime_error("base verrouillée"); });
        manager.current_theme = "dark";
        manager.apply_theme(*qApp);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#1e1e1e"));
        // The callbacks are kept outside the manager, so the throwing writer would otherwise stay
        // in place for every later apply_theme().
        theme::set_theme_persistence(nullptr, nullptr);
    }

    // A name is a font prefix, a dot and the icon's name. An empty colour stands for the default
    // one, while a colour that cannot be understood gives a null icon, just like an unknown name.
    void icons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("found");
        QTest::newRow("fa5 solid") << "fa5s.store" << "#004a8d" << true;
        QTest::newRow("fa5 regular") << "fa5r.calendar-alt" << "#ff9900" << true;
        QTest::newRow("fa5 brands") << "fa5b.whatsapp" << "#28a745" << true;
        QTest::newRow("fa6 solid") << "fa6s.cart-shopping" << "" << true;
        QTest::newRow("mdi") << "mdi6.account-cash" << "red" << true;
        QTest::newRow("eight-digit colour") << "fa5s.store" << "#004a8d80" << true;
        QTest::newRow("unknown icon") << "fa5s.nexiste-pas" << "" << false;
        QTest::newRow("unknown prefix") << "fa4.store" << "" << false;
        // After the first dot the name reads "../../fa5s/store", a path that leads back to an
        // existing icon. It must be refused because a name may not contain a path.
        QTest::newRow("path in the name") << "fa5s.../../fa5s/store" << "" << false;
        QTest::newRow("unknown colour") << "fa5s.store" << "bleu ciel" << false;
    }
    void icons()
    {
        QFETCH(QString, name);
        QFETCH(QString, colour);
        QFETCH(bool, found);
        // The expected warning is declared before the call. Qt Test fails the row if the warning
        // does not come, so a silent failure is caught as well.
        if (!found)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("⚠️"));
        const QIcon icon = theme::icone(name, colour);
        QCOMPARE(icon.isNull(), !found);
        if (!found)
            return;
        QCOMPARE(icon.name(), name);
        const QColor want = theme::to_qcolor(colour.isEmpty() ? theme::ICON_DEFAULT_COLOR : colour);
        for (int size : {16, 24, 48}) {
            const QImage img = icon.pixmap(size, size).toImage();
            QCOMPARE(img.size(), QSize(size, size));
            // Every drawn pixel has the asked colour; the icon is not empty.
            int drawn = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QColor px = img.pixelColor(x, y);
                    if (px.alpha() == 0)
                        continue;
                    ++drawn;
                    // Edge pixels are partly transparent, and their colour may shift slightly
                    // through premultiplied rounding, so only fully opaque ones are compared. For
                    // the colour ending in 80 the alpha is 128, so this comparison is skipped and
                    // just the count below applies.
                    if (px.alpha() >= want.alpha() && want.alpha() == 255) {
                        QCOMPARE(px.rgb(), want.rgb());
                    }
                }
            // At size 16 more than 16 of the 256 pixels must be drawn, which rules out an empty
            // picture or one with a few stray dots.
            QVERIFY(drawn > size);
        }
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
