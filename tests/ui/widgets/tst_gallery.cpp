// Every button and input of the foundation in one window, under each theme.
// With PELVOR_GALLERY_DIR set, the pictures are saved there for a look.
#include "support/test_support.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/widgets.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QtTest>

namespace {

// Builds the whole window in its constructor, shows it and gives one field the focus, so a Gallery
// is ready to be photographed as soon as it gets focus. The window is a plain member and its
// layout makes it the parent of each widget added, so the raw pointers stay valid exactly as long
// as the Gallery lives and must not be deleted by hand.
struct Gallery {
    QWidget window;
    PrimaryButton* primary = nullptr;
    MoneyInput* money = nullptr;
    PhoneInput* phone = nullptr;
    SearchInput* focused = nullptr;

    Gallery()
    {
        window.setWindowTitle("Galerie");
        auto* grid = new QGridLayout(&window);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setSpacing(12);
        primary = new PrimaryButton("Enregistrer");
        grid->addWidget(primary, 0, 0);
        grid->addWidget(new DangerButton("Supprimer"), 0, 1);
        grid->addWidget(new SuccessButton("Valider la vente"), 0, 2);
        auto* icons = new QHBoxLayout;
        const QList<IconButton*> presets{new SaveIconButton,   new DeleteIconButton, new EditIconButton,
                                         new AddIconButton,    new SearchIconButton, new PrintIconButton,
                                         new ExportIconButton, new ImportIconButton, new SettingsIconButton,
                                         new RefreshIconButton, new CloseIconButton,
                                         new IconButton("mdi6.account-cash", nullptr, 24, "#ff9900")};
        for (IconButton* b : presets)
            icons->addWidget(b);
        // The stretch takes the spare width, so the icon buttons stay packed at the left.
        icons->addStretch();
        grid->addLayout(icons, 1, 0, 1, 3);
        auto* date = new DateInput;
        date->set_date(QDate(2024, 3, 5));
        grid->addWidget(new QLabel("Date :"), 2, 0);
        grid->addWidget(date, 2, 1, 1, 2);
        money = new MoneyInput;
        money->set_value(1250000);
        grid->addWidget(new QLabel("Montant reçu :"), 3, 0);
        grid->addWidget(money, 3, 1, 1, 2);
        auto* bad = new MoneyInput;
        // The text goes straight into the line edit because set_value takes a number and could not
        // carry "12.5" as typed.
        bad->line_edit->setText("12.5");
        grid->addWidget(new QLabel("Montant refusé :"), 4, 0);
        grid->addWidget(bad, 4, 1, 1, 2);
        phone = new PhoneInput;
        phone->set_phone("0712345678");
        grid->addWidget(new QLabel("Téléphone :"), 5, 0);
        grid->addWidget(phone, 5, 1, 1, 2);
        auto* search = new SearchInput;
        grid->addWidget(search, 6, 0, 1, 3);
        auto* bar = new SearchBar;
        grid->addWidget(bar, 7, 0, 1, 3);
        focused = new SearchInput("Rechercher un client...");
        grid->addWidget(focused, 8, 0, 1, 3);
        window.resize(560, 460);
        window.show();
        window.activateWindow();
        // Focus comes last: a widget has it only in a shown, active window.
        focused->line_edit->setFocus();
    }
};

} // namespace

class TestGallery : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;

private slots:
    // The two colours are the ones expected in the picture. "pelvor" and "light" share the window
    // colour #f8fafc, so only the button's pixel tells them apart.
    void gallery_data()
    {
        QTest::addColumn<QString>("theme_name");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("primary");
        QTest::newRow("pelvor") << "pelvor" << QColor("#f8fafc") << QColor("#004a8d");
        QTest::newRow("light") << "light" << QColor("#f8fafc") << QColor("#f1f5f9");
        QTest::newRow("dark") << "dark" << QColor("#1e1e1e") << QColor("#2d2d2d");
    }
    void gallery()
    {
        QFETCH(QString, theme_name);
        QFETCH(QColor, window);
        QFETCH(QColor, primary);
        // The theme is applied to the application before the window is built, so the widgets are
        // born under it.
        theme::StyleManager manager;
        manager.current_theme = theme_name;
        manager.apply_theme(*qApp);
        Gallery g;
        QVERIFY(QTest::qWaitForWindowActive(&g.window));
        // Focus arrives through the event loop, hence a check that retries.
        QTRY_VERIFY(g.focused->line_edit->hasFocus());
        const QImage shot = g.window.grab().toImage();
        // The point (4, 4) lies in the layout's 16 pixel margin, where no child covers the window.
        // Comparing rgb() leaves out how each QColor stores its value.
        QCOMPARE(shot.pixelColor(4, 4).rgb(), window.rgb());
        // The picture is of the whole window, so a point inside a child must be mapped to window
        // coordinates first. These are used as image pixels, which holds at a device pixel ratio
        // of 1.
        const QPoint in_primary = g.primary->mapTo(&g.window, QPoint(12, 6));
        QCOMPARE(shot.pixelColor(in_primary).rgb(), primary.rgb());
        // The fields keep their white face under every theme.
        const QPoint in_money = g.money->mapTo(&g.window, QPoint(g.money->width() / 2, 3));
        QCOMPARE(shot.pixelColor(in_money).rgb(), QColor(Qt::white).rgb());
        // ... and their labels take no theme background.
        const QLabel* fcfa = g.money->currency_label;
        const QPoint beside_fcfa = fcfa->mapTo(&g.window, QPoint(1, 1));
        QCOMPARE(shot.pixelColor(beside_fcfa).rgb(), QColor(Qt::white).rgb());
        // The field holding the focus wears the blue border.
        const QPoint left_edge = g.focused->mapTo(&g.window, QPoint(0, g.focused->height() / 2));
        QCOMPARE(shot.pixelColor(left_edge).rgb(), QColor("#004a8d").rgb());
        const QString dir = qEnvironmentVariable("PELVOR_GALLERY_DIR");
        // A failed colour check returns before this, so only a theme that passed leaves its
        // picture, for example galerie_dark.png.
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(shot.save(QDir(dir).filePath("galerie_" + theme_name + ".png")));
        }
        // An application style sheet outlives the test function; clearing it lets the next row
        // start bare.
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
