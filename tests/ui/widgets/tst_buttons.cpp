// Styled text buttons and icon buttons, alone and under the brand theme.
#include "support/test_support.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/buttons/buttons.h"

#include <QApplication>
#include <QImage>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The most frequent opaque colour of an icon's pixels.
QRgb icon_colour(const QIcon& icon, int size = 24)
{
    // The fixed format gives plain, not premultiplied, colour values, so they can be compared with
    // the colour the icon was asked to have.
    const QImage img = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            // Smoothed edges are partly transparent and would add blended shades, so only opaque
            // pixels vote. The mask drops the alpha byte, which is why callers mask their expected
            // colour with 0xffffff too.
            if (qAlpha(px) == 255)
                ++counts[px & 0xffffff];
        }
    // An image without any opaque pixel returns 0, the same as black. Starting n at -1 lets the
    // first colour found win.
    QRgb best = 0;
    int n = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > n) {
            n = it.value();
            best = it.key();
        }
    return best;
}

using Factory = std::function<QPushButton*()>;

} // namespace

// Needed for factories to travel through the data tables as QVariant values.
Q_DECLARE_METATYPE(Factory)

class TestButtons : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;

private slots:
    // The rows carry factories, not buttons, so each widget is created and destroyed within the
    // run that tests it.
    void text_buttons_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("class_name");
        QTest::addColumn<QString>("object_name");
        QTest::newRow("primary") << Factory([] { return new PrimaryButton; }) << "PrimaryButton" << "primaryButton";
        QTest::newRow("danger") << Factory([] { return new DangerButton; }) << "DangerButton" << "dangerButton";
        QTest::newRow("success") << Factory([] { return new SuccessButton; }) << "SuccessButton" << "successButton";
    }
    void text_buttons()
    {
        QFETCH(Factory, make);
        QFETCH(QString, class_name);
        QFETCH(QString, object_name);
        // The button has no parent to delete it, so the test owns it.
        std::unique_ptr<QPushButton> b(make());
        // The name comes from the meta-object, so each class needs its own Q_OBJECT; without it
        // the base class name would appear and a theme rule written for the class would miss it.
        QCOMPARE(QString(b->metaObject()->className()), class_name);
        QCOMPARE(b->objectName(), object_name);
        QVERIFY(b->text().isEmpty());
        QVERIFY(!b->parent());
        QCOMPARE(b->minimumHeight(), 36);
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        // The button carries no style of its own: its colours come entirely from the application's
        // style sheet.
        QVERIFY(b->styleSheet().isEmpty());
        QCOMPARE(PrimaryButton::pointingHandCursor(), Qt::PointingHandCursor);
        QCOMPARE(DangerButton::pointingHandCursor(), Qt::PointingHandCursor);
    }

    // Expected fill of each button at rest and under the mouse, as drawn, not as written in the
    // style sheet.
    void brand_theme_colours_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QColor>("rest");
        QTest::addColumn<QColor>("hover");
        QTest::newRow("primary") << Factory([] { return new PrimaryButton("Enregistrer"); })
                                 << QColor("#004a8d") << QColor("#003d73");
        QTest::newRow("danger") << Factory([] { return new DangerButton("Supprimer"); })
                                << QColor("#dc3545") << QColor("#c82333");
        QTest::newRow("success") << Factory([] { return new SuccessButton("Valider"); })
                                 << QColor("#28a745") << QColor("#218838");
        // The theme selects the class, not the object name.
        QTest::newRow("renamed primary") << Factory([] {
            auto* b = new PrimaryButton("Exporter");
            b->setObjectName("autreNom");
            return b;
        }) << QColor("#004a8d") << QColor("#003d73");
    }
    void brand_theme_colours()
    {
        QFETCH(Factory, make);
        QFETCH(QColor, rest);
        QFETCH(QColor, hover);
        theme::StyleManager manager;
        // The theme applies to the whole application, so it covers buttons created afterwards
        // without touching them.
        manager.apply_theme(*qApp);
        std::unique_ptr<QPushButton> b(make());
        // The size is fixed so that the sampling point below falls on the fill in every row,
        // whatever the label's length.
        b->resize(160, 40);
        b->show();
        // Hovering needs a window that is really on screen, so the test waits for it before moving
        // the mouse.
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        const QPoint corner(12, 6);   // inside the rounded shape, clear of the text
        // rgb() leaves the alpha out, so only the visible colour is compared.
        QCOMPARE(b->grab().toImage().pixelColor(corner).rgb(), rest.rgb());
        QTest::mouseMove(b.get(), QPoint(2, 2));   // a real move, whatever the last row left
        QTest::mouseMove(b.get(), b->rect().center());
        // The hover state arrives through events; grabbing at once could still catch the colour at
        // rest.
        QTRY_VERIFY(b->underMouse());
        QCOMPARE(b->grab().toImage().pixelColor(corner).rgb(), hover.rgb());
        // White label: the lightest pixel of the button is (nearly) white.
        const QImage img = b->grab().toImage();
        // qGray runs from 0 to 255. The hover fills stay dark, at most 94 for #c82333: (200 × 11 +
        // 35 × 16 + 51 × 5) / 32. The limit of 240 leaves room for text smoothing.
        int lightest = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                lightest = std::max(lightest, qGray(img.pixel(x, y)));
        QVERIFY2(lightest >= 240, qPrintable(QString::number(lightest)));
        // Later slots check plain buttons in the same application, so the theme must not stay
        // behind.
        qApp->setStyleSheet(QString());
    }

    void bare_icon_button()
    {
        IconButton b("fa5s.save");
        // The side is the icon size plus 8: 24 gives 32, and the 20 used further down gives 28.
        QCOMPARE(b.size(), QSize(32, 32));
        // Equal limits make the size fixed, so a layout cannot stretch the button.
        QCOMPARE(b.minimumSize(), b.maximumSize());
        QCOMPARE(b.iconSize(), QSize(24, 24));
        QVERIFY(b.text().isEmpty());
        QVERIFY(b.toolTip().isEmpty());
        QCOMPARE(b.objectName(), QStringLiteral("iconButton"));
        QCOMPARE(b.cursor().shape(), Qt::PointingHandCursor);
        // The icon keeps the name it was made from, which is what set_icon_color() needs to draw
        // it again.
        QCOMPARE(b.icon().name(), QStringLiteral("fa5s.save"));
        QCOMPARE(icon_colour(b.icon()), QColor(theme::ICON_DEFAULT_COLOR).rgb() & 0xffffff);
        QVERIFY(b.styleSheet().contains("IconButton:hover {\n    background-color: rgba(0, 0, 0, 0.05);\n"
                                        "    border-radius: 4px;\n}"));

        // Null strings for colour and tooltip must act like leaving them out.
        IconButton small("fa5s.save", nullptr, 20, QString(), QString());
        QCOMPARE(small.size(), QSize(28, 28));
        QCOMPARE(small.iconSize(), QSize(20, 20));
        // Both icons are rendered at 24 although the buttons differ in size, so the images match
        // only if the colour fell back to the same default.
        QCOMPARE(small.icon().pixmap(24).toImage(), b.icon().pixmap(24).toImage());
    }

    // A name the icon font does not know must leave a usable button of normal size, only without a
    // picture.
    void unknown_icon_gives_an_empty_button()
    {
        // Registered before the constructor runs, since the warning is sent from there. The test
        // also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Icône introuvable"));
        IconButton b("fa5s.inexistante", nullptr, 24, "#004a8d", "Test");
        QVERIFY(b.icon().isNull());
        b.set_icon_color("#dc3545");   // no name reported: nothing changes
        QVERIFY(b.icon().isNull());
        QCOMPARE(b.size(), QSize(32, 32));
    }

    void presets_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("tooltip");
        // Taking a Factory parameter lets the rows pass bare lambdas, without the explicit
        // conversion that the streamed tables above need.
        auto row = [](const char* name, Factory f, const char* icon, const char* colour, const char* tip) {
            QTest::newRow(name) << f << QString(icon) << QColor(colour) << QString::fromUtf8(tip);
        };
        row("SaveIconButton", [] { return new SaveIconButton; }, "fa5s.save", "#28a745", "Sauvegarder");
        row("DeleteIconButton", [] { return new DeleteIconButton; }, "fa5s.trash-alt", "#dc3545", "Supprimer");
        row("EditIconButton", [] { return new EditIconButton; }, "fa5s.edit", "#004a8d", "Modifier");
        row("AddIconButton", [] { return new AddIconButton; }, "fa5s.plus", "#28a745", "Ajouter");
        row("SearchIconButton", [] { return new SearchIconButton; }, "fa5s.search", "#004a8d", "Rechercher");
        row("PrintIconButton", [] { return new PrintIconButton; }, "fa5s.print", "#6c757d", "Imprimer");
        row("ExportIconButton", [] { return new ExportIconButton; }, "fa5s.download", "#17a2b8", "Exporter");
        row("ImportIconButton", [] { return new ImportIconButton; }, "fa5s.upload", "#17a2b8", "Importer");
        row("SettingsIconButton", [] { return new SettingsIconButton; }, "fa5s.cog", "#6c757d", "Paramètres");
        row("RefreshIconButton", [] { return new RefreshIconButton; }, "fa5s.sync", "#004a8d", "Actualiser");
        row("CloseIconButton", [] { return new CloseIconButton; }, "fa5s.times", "#dc3545", "Fermer");
        // A tooltip given by the caller replaces the preset's own, while icon and colour stay
        // those of the preset.
        row("own tooltip", [] { return new RefreshIconButton(nullptr, 24, "Actualiser la balance"); },
            "fa5s.sync", "#004a8d", "Actualiser la balance");
        // An empty tooltip is a choice, not a missing value: the preset must not put its default
        // Ajouter back.
        row("empty tooltip", [] { return new AddIconButton(nullptr, 24, QString()); }, "fa5s.plus", "#28a745", "");
    }
    void presets()
    {
        QFETCH(Factory, make);
        QFETCH(QString, icon);
        QFETCH(QColor, colour);
        QFETCH(QString, tooltip);
        std::unique_ptr<QPushButton> b(make());
        QVERIFY(qobject_cast<IconButton*>(b.get()));
        // Holds only if each preset declares its own Q_OBJECT and derives directly from
        // IconButton; otherwise the meta-object would be that of IconButton, whose parent class is
        // a different one.
        QCOMPARE(b->metaObject()->superClass(), &IconButton::staticMetaObject);
        QCOMPARE(b->size(), QSize(32, 32));
        QCOMPARE(b->icon().name(), icon);
        // Read from the drawn pixels, so a colour that is stored but never applied would fail.
        QCOMPARE(icon_colour(b->icon()), colour.rgb() & 0xffffff);
        QCOMPARE(b->toolTip(), tooltip);
    }

    // Recolouring draws the icon anew, so the name, the icon size of 20 and the button side of 28
    // could all be lost on the way; each is checked afterwards.
    void set_icon_color_keeps_icon_and_size()
    {
        DeleteIconButton b(nullptr, 20);
        b.set_icon_color("#004a8d");
        QCOMPARE(b.icon().name(), QStringLiteral("fa5s.trash-alt"));
        // Sampled at 20, the size this button really shows.
        QCOMPARE(icon_colour(b.icon(), 20), QColor("#004a8d").rgb() & 0xffffff);
        QCOMPARE(b.iconSize(), QSize(20, 20));
        QCOMPARE(b.size(), QSize(28, 28));
    }
};

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
