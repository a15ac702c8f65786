// The colour field and the clipboard: Copy by the standard keys and from the field's menu, and a
// double-click that selects the whole colour text.

#include "window_fixture.h"

#include <QClipboard>
#include <QMenu>
#include <QTimer>

namespace {

// Chooses an entry of the field's context menu, as the right button opens it: the event Qt
// sends the field on a right click, which the field's context-menu policy governs.
void chooseFromContextMenu(TEdit &field, const QString &entry)
{
    // The menu may run its own event loop: it is looked for from a timer, whichever loop runs.
    QTimer chooser;
    bool chosen = false;
    QObject::connect(&chooser, &QTimer::timeout, &field, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        chooser.stop();
        for (QAction *action : menu->actions())
            if (action->text().remove('&').section('\t', 0, 0) == entry && action->isEnabled()) {
                action->trigger();
                chosen = true;
            }
        menu->close();
    });
    chooser.start(10);
    const QPoint centre = field.rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, centre, field.mapToGlobal(centre));
    QApplication::sendEvent(&field, &rightClick);
    QTRY_VERIFY2_WITH_TIMEOUT(chosen, qPrintable("no " + entry + " in the field's menu"), 2000);
}

} // namespace

class FieldTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void fieldCopiesWithTheStandardKeys();
    void fieldCopiesFromItsContextMenu();
    void fieldEnteredByTabCopiesItsSelectionFromItsContextMenu_data();
    void fieldEnteredByTabCopiesItsSelectionFromItsContextMenu();
    void doubleClickSelectsTheWholeColourText_data();
    void doubleClickSelectsTheWholeColourText();
};

void FieldTest::fieldCopiesWithTheStandardKeys()
{
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(255, 8));
    QApplication::clipboard()->clear();

    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->Edit1, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#FF0800"));
    QTest::keyClick(form->Edit1, Qt::Key_Delete);
    QCOMPARE(form->Edit1->Text(), QStringLiteral("#FF0800")); // read-only
}

// Select All, then Copy, in the field's own context menu puts the colour text on the clipboard.
void FieldTest::fieldCopiesFromItsContextMenu()
{
    const auto form = shownForm();
    pickColour(*form, "#12AB34");
    QApplication::clipboard()->clear();

    chooseFromContextMenu(*form->Edit1, "Select All");
    if (QTest::currentTestFailed())
        return;
    chooseFromContextMenu(*form->Edit1, "Copy");
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#12AB34"));
}

void FieldTest::fieldEnteredByTabCopiesItsSelectionFromItsContextMenu_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"#12AB34", "#000000", "#FFFFFF"})
        QTest::newRow(text) << QString(text);
}

// Tabbing into the field selects its whole text; the context menu opened on it then offers Copy
// of that selection, and Copy puts the whole text on the clipboard: opening the menu takes the
// focus from the field, but not its selection.
void FieldTest::fieldEnteredByTabCopiesItsSelectionFromItsContextMenu()
{
    QFETCH(QString, text);
    const auto form = shownForm();
    pickColour(*form, text);
    QApplication::clipboard()->clear();
    TEdit *field = form->Edit1;
    // The field comes last in the tab order: Tab from the third slider reaches the checked mode
    // button, and Tab from there the field.
    form->TrackBar3->setFocus();
    QTest::keyClick(form->TrackBar3, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), text);

    chooseFromContextMenu(*field, "Copy");
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(QApplication::clipboard()->text(), text);
    QCOMPARE(field->selectedText(), text);
}

void FieldTest::doubleClickSelectsTheWholeColourText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("character");
    for (const QString text : {"#28C800", "#000000", "#FFFFFF", "#0AABCD"})
        for (int character = 0; character < text.size(); ++character)
            QTest::addRow("%s on character %d", qPrintable(text), character) << text << character;
}

// A double-click anywhere on the colour text, the "#" included, selects all of it, as the window
// system delivers it; Copy then puts the whole text on the clipboard.
void FieldTest::doubleClickSelectsTheWholeColourText()
{
    QFETCH(QString, text);
    QFETCH(int, character);
    const auto form = shownForm();
    pickColour(*form, text);
    TEdit *field = form->Edit1;
    QCOMPARE(field->Text(), text);
    QApplication::clipboard()->clear();
    // The middle of the character, where Qt draws it.
    field->setCursorPosition(character);
    const int left = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->setCursorPosition(character + 1);
    const int right = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    const QPoint device = field->mapTo(form.get(), QPoint((left + right) / 2, field->height() / 2));

    int timestamp = 0;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const bool press = type == QEvent::MouseButtonPress;
        deliverMouseAtDevicePoint(form->windowHandle(), device, type,
                                  press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                                  timestamp += 20);
    }

    QCOMPARE(field->selectedText(), text);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
}

QUOR_WINDOW_TEST_MAIN(FieldTest)

#include "window_field_test.moc"
