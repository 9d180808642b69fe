// The masked edit: the old platform's masks over QLineEdit, its text with
// blanks, its caret, AutoSelect, Escape and the mask check on leaving.
#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include "modal_answerer.h"
#include "platform/mask_edit.h"

using orvane::platform::TMaskEdit;

namespace {
const char* const TimeMask = "!00:00:00.00;1;_";
const char* const DateMask = "!99/99/9999;1;_";
const char* const DaysMask = "!999;0;_";
}  // namespace

class MaskEditTest : public QObject {
  Q_OBJECT
 private:
  // A dialog with two masked fields, shown and active.
  struct Form {
    QDialog dialog;
    TMaskEdit* first;
    TMaskEdit* second;
    explicit Form(const char* mask) {
      first = new TMaskEdit(&dialog);
      second = new TMaskEdit(&dialog);
      first->setGeometry(10, 10, 100, 24);
      second->setGeometry(10, 40, 100, 24);
      first->SetEditMask(QString::fromLatin1(mask));
      second->SetEditMask(QString::fromLatin1(mask));
      dialog.show();
      dialog.activateWindow();
      if (!QTest::qWaitForWindowActive(&dialog)) qWarning("the form did not become active");
    }
  };

 private slots:
  void translatesMasks_data() {
    QTest::addColumn<QString>("oldMask");
    QTest::addColumn<QString>("qtMask");
    QTest::newRow("date") << DateMask << "00/00/0000;_";
    QTest::newRow("time") << TimeMask << "99:99:99.99;_";
    QTest::newRow("days") << DaysMask << "000;_";
    QTest::newRow("letters and any") << "LlAaCc#;1;*" << "AaNnXx#;*";
    QTest::newRow("escaped digit and case") << "\\0-9>L<l;1;_" << "\\0-0>A<a;_";
    QTest::newRow("blank literal") << "00_00;1;_" << "99 99;_";
    QTest::newRow("Qt specials as literals") << "0D0h;1;_" << "9\\D9\\h;_";
    QTest::newRow("case off") << "><l;1;_" << "!a;_";
  }
  void translatesMasks() {
    QFETCH(QString, oldMask);
    QFETCH(QString, qtMask);
    QCOMPARE(orvane::platform::TranslateEditMask(oldMask), qtMask);
  }

  void untouchedTextHasBlanks_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << DateMask << "  /  /    ";
    QTest::newRow("time") << TimeMask << "  :  :  .  ";
    QTest::newRow("days") << DaysMask << "   ";
  }
  void untouchedTextHasBlanks() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    TMaskEdit edit;
    edit.SetEditMask(mask);
    QCOMPARE(edit.Text(), text);
    QCOMPARE(edit.EditText(), QString(text).replace(QLatin1Char(' '), QLatin1Char('_')));
  }

  void setTextPlacesByPosition_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("text");
    QTest::newRow("time with blanks") << TimeMask << "1 :2 :3 .4 " << "1 :2 :3 .4 ";
    QTest::newRow("blank form of the time mask") << TimeMask << "__:__:__.__" << "  :  :  .  ";
    QTest::newRow("blank form of the date mask") << DateMask << "__/__/____" << "  /  /    ";
    QTest::newRow("date") << DateMask << "07/03/2000" << "07/03/2000";
    QTest::newRow("leading blanks kept") << DateMask << " 7/ 3/2000" << " 7/ 3/2000";
    QTest::newRow("days right-justified") << DaysMask << "  5" << "  5";
    QTest::newRow("short days text justified right") << DaysMask << "12" << " 12";
    QTest::newRow("blank form of the days mask") << DaysMask << "___" << "   ";
    QTest::newRow("letters refused") << TimeMask << "1a:b2:00.00" << "1 : 2:00.00";
  }
  void setTextPlacesByPosition() {
    QFETCH(QString, mask);
    QFETCH(QString, set);
    QFETCH(QString, text);
    TMaskEdit edit;
    edit.SetEditMask(mask);
    QSignalSpy changes(&edit, &TMaskEdit::changed);
    edit.SetText(set);
    QCOMPARE(edit.Text(), text);
    QCOMPARE(edit.SelStart(), 0);
    QCOMPARE(changes.count(), 1);
    QVERIFY(!edit.Modified());
  }

  void typingFollowsTheMask() {
    Form form(TimeMask);
    form.first->setFocus(Qt::TabFocusReason);
    QList<int> carets;
    connect(form.first, &TMaskEdit::changed, this, [&] { carets << form.first->SelStart(); });
    QTest::keyClicks(form.first, "12345678");
    QCOMPARE(form.first->Text(), QStringLiteral("12:34:56.78"));
    QCOMPARE(form.first->SelStart(), 11);
    // The change event sees the caret after each character: 11 only after the last.
    QCOMPARE(carets, (QList<int>{1, 3, 4, 6, 7, 9, 10, 11}));
    QVERIFY(form.first->Modified());

    Form date(DateMask);
    date.first->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date.first, "1/2/2000");  // typed separators move to the next part
    QCOMPARE(date.first->Text(), QStringLiteral("1 /2 /2000"));
    QTest::keyClicks(date.first, "9");  // nothing beyond the mask
    QCOMPARE(date.first->Text(), QStringLiteral("1 /2 /2000"));
  }

  void lettersAndBlanksRefused() {
    Form form(TimeMask);
    form.first->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form.first, "a 1x2");
    QCOMPARE(form.first->Text(), QStringLiteral("12:  :  .  "));
  }

  void autoSelectOnEntering() {
    Form form(DateMask);
    form.first->SetText(QStringLiteral("07/03/2000"));
    form.second->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form.second, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(form.first->hasFocus());
    QCOMPARE(form.first->selectedText(), QStringLiteral("07/03/2000"));

    form.first->AutoSelect = false;
    QTest::keyClick(form.first, Qt::Key_Tab);
    QTRY_VERIFY(form.second->hasFocus());
    QTest::keyClick(form.second, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(form.first->hasFocus());
    QVERIFY(form.first->selectedText().isEmpty());
  }

  // Leaving a changed field with a required position blank keeps the focus
  // there with the old platform's report; Escape gives the old text back.
  void maskCheckOnLeaving() {
    Form form(TimeMask);
    QSignalSpy exits(form.first, &TMaskEdit::exited);
    ModalAnswerer answers;
    form.first->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form.first, "12");
    QTest::keyClick(form.first, Qt::Key_Tab);
    QTRY_COMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.at(0), QStringLiteral("Invalid input value.  Use escape key to abandon changes."));
    QCOMPARE(answers.lastButtonCount, 1);
    QTRY_VERIFY(form.first->hasFocus());
    QCOMPARE(form.first->SelStart(), 3);  // the first blank required position
    QCOMPARE(exits.count(), 0);

    QTest::keyClick(form.first, Qt::Key_Escape);
    QCOMPARE(form.first->Text(), QStringLiteral("  :  :  .  "));
    QVERIFY(form.dialog.isVisible());  // Escape stayed with the changed field
    QTest::keyClick(form.first, Qt::Key_Tab);
    QTRY_VERIFY(form.second->hasFocus());
    QCOMPARE(exits.count(), 1);
    QCOMPARE(answers.messages.size(), 1);
  }

  void untouchedFieldLeavesFreely() {
    Form form(TimeMask);
    ModalAnswerer answers;
    QSignalSpy exits(form.first, &TMaskEdit::exited);
    form.first->SetText(QStringLiteral("__:__:__.__"));
    form.first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.first, Qt::Key_Tab);
    QTRY_VERIFY(form.second->hasFocus());
    QCOMPARE(exits.count(), 1);
    QVERIFY(answers.messages.isEmpty());
  }

  void escapeOnUnchangedFieldGoesToTheDialog() {
    Form form(TimeMask);
    form.first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.first, Qt::Key_Escape);
    QVERIFY(!form.dialog.isVisible());
    QCOMPARE(form.dialog.result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(MaskEditTest)
#include "test_mask_edit.moc"
