#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace mv::testing {

// The user types `text` into the widget with the focus, key by key.
inline void TypeText(QWidget* widget, const QString& text) {
  widget->setFocus();
  for (QChar c : text) {
    // A key event carries any letter; QTest's key table holds only ASCII ones.
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

}  // namespace mv::testing
