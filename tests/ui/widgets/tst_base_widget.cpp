// Message boxes, confirmation and signals of the pages' base widget.
#include "support/test_support.h"
#include "ui/widgets/base_widget.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Snapshot of a message box taken while it is open, since the box may be destroyed once answered.
// The caller owns it and must keep it alive until the box has been seen.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    // -1 means that no box was ever seen, which a plain 0 (seen, no signal sent) could not tell
    // apart.
    int signals_while_open = -1;
};

// Answers the next message box with `answer` (NoButton: closes it with
// Escape), noting what it showed and how many signals had gone out by then.
void answer_next_box(SeenBox& seen, QMessageBox::StandardButton answer, std::function<int()> signal_count)
{
    // A modal box blocks the code that opened it but runs its own event loop, where this timer
    // keeps firing. It polls every 10 ms because the box does not exist yet when this function
    // returns.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    // The answer, the counter and the timer pointer are copied, as this function has returned by
    // the time the slot runs; only the snapshot is held by reference.
    QObject::connect(timer, &QTimer::timeout, [=, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the box is answered, so one call handles one box even if the answer leads
        // to another. The timer is inside its own signal here, hence deleteLater() and not delete.
        timer->stop();
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // A box without a default button returns null here, which must not be passed on as a
        // button.
        seen.default_button = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                   : QMessageBox::NoButton;
        // Counted before the answer is given: this is the last moment at which the box is
        // certainly still open.
        seen.signals_while_open = signal_count();
        if (answer == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(answer)->click();
    });
    timer->start();
}

using Show = std::function<void(BaseWidget&)>;

} // namespace

// Lets QVariant carry the type, which addColumn() and QFETCH rely on. It has to stand at global
// scope, ahead of its first use.
Q_DECLARE_METATYPE(Show)

class TestBaseWidget : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;

private slots:
    // Each row holds the call itself, so one test body covers all message kinds. The last two
    // columns say which signal must follow: errors raise error_occurred, info and success raise
    // status_message.
    void messages_data()
    {
        QTest::addColumn<Show>("show");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("statuses");
        QTest::newRow("error") << Show([](BaseWidget& w) { w.show_error("Stock insuffisant"); }) << "Erreur"
                               << "Stock insuffisant" << int(QMessageBox::Critical) << 1 << 0;
        QTest::newRow("info") << Show([](BaseWidget& w) { w.show_info("Liste à jour"); }) << "Information"
                              << "Liste à jour" << int(QMessageBox::Information) << 0 << 1;
        QTest::newRow("success") << Show([](BaseWidget& w) { w.show_success("Produit enregistré"); }) << "Succès"
                                 << "Produit enregistré" << int(QMessageBox::Information) << 0 << 1;
        // A warning shows its box and sends neither signal.
        QTest::newRow("warning") << Show([](BaseWidget& w) { w.show_warning("Lot expiré"); }) << "Attention"
                                 << "Lot expiré" << int(QMessageBox::Warning) << 0 << 0;
        // A title given by the caller replaces the default one, and an empty message still opens
        // the box and still sends its signal.
        QTest::newRow("own title, empty message")
            << Show([](BaseWidget& w) { w.show_error("", "Sauvegarde"); }) << "Sauvegarde" << ""
            << int(QMessageBox::Critical) << 1 << 0;
    }
    void messages()
    {
        QFETCH(Show, show);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(int, errors);
        QFETCH(int, statuses);
        BaseWidget page;
        QSignalSpy error_spy(&page, &BaseWidget::error_occurred);
        QSignalSpy status_spy(&page, &BaseWidget::status_message);
        SeenBox seen;
        // Has to be armed before the message is shown, since that call returns only when the box
        // is closed. Adding both spies catches an early signal of either kind.
        answer_next_box(seen, QMessageBox::Ok, [&] { return int(error_spy.size() + status_spy.size()); });
        show(page);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, message);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.signals_while_open, 0);   // signals go out once the box is closed
        QCOMPARE(int(error_spy.size()), errors);
        QCOMPARE(int(status_spy.size()), statuses);
        if (errors)
            QCOMPARE(error_spy.at(0).at(0).toString(), message);
        if (statuses) {
            QCOMPARE(status_spy.at(0).at(0).toString(), message);
            QCOMPARE(status_spy.at(0).at(1).toInt(), 3000);
        }
    }

    void confirm_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
        // NoButton makes answer_next_box() press Escape, and leaving the question that way must
        // count as a no.
        QTest::newRow("closed without answer") << int(QMessageBox::NoButton) << false;
    }
    void confirm()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        BaseWidget page;
        QSignalSpy error_spy(&page, &BaseWidget::error_occurred);
        QSignalSpy status_spy(&page, &BaseWidget::status_message);
        SeenBox seen;
        // The counter is a dummy: this test looks at the signals only after the box is closed.
        answer_next_box(seen, QMessageBox::StandardButton(answer), [] { return 0; });
        QCOMPARE(page.confirm("Supprimer ce produit ?"), result);
        QCOMPARE(seen.title, QStringLiteral("Confirmation"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.default_button, QMessageBox::No);   // Enter never confirms by accident
        // Asking a question is not an event for the rest of the program, whatever the answer.
        QCOMPARE(error_spy.size() + status_spy.size(), 0);
    }

    // One page's error signal drives another page's box. Two pages are needed because show_error()
    // itself sends error_occurred: a page connected to itself would open box after box.
    void error_slot_for_one_string_signals()
    {
        BaseWidget source;
        BaseWidget page;
        // The overload must be named: show_error also has a form with a title, and the bare name
        // would be ambiguous.
        connect(&source, &BaseWidget::error_occurred, &page, qOverload<const QString&>(&BaseWidget::show_error));
        QSignalSpy spy(&page, &BaseWidget::error_occurred);
        SeenBox seen;
        answer_next_box(seen, QMessageBox::Ok, [] { return 0; });
        // Sender and receiver share a thread, so the slot runs inside the emit, which returns
        // after the box is answered. The snapshot is therefore filled on the next line.
        emit source.error_occurred("Connexion perdue");
        QCOMPARE(seen.title, QStringLiteral("Erreur"));
        QCOMPARE(spy.size(), 1);
    }

    // In the base class refresh() must not raise refresh_requested either, so calling it on a page
    // that does not override it has no echo.
    void refresh_does_nothing()
    {
        BaseWidget page;
        QSignalSpy spy(&page, &BaseWidget::refresh_requested);
        page.refresh();
        QCOMPARE(spy.size(), 0);
    }
};

QTEST_MAIN(TestBaseWidget)
#include "tst_base_widget.moc"
