#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

namespace mv {

class ClickLabel;
class ElidedLabel;

// Makers of the window's recurring kinds of control, named and placed. A label's text that does
// not fit is drawn smaller and then ends with "…" (ElidedLabel).
QLabel* PlainLabel(QWidget* parent, const QRect& place, const char* name);
ElidedLabel* ElidingLabel(QWidget* parent, const QRect& place, const char* name);
ClickLabel* Picture(QWidget* parent, const QRect& place, const char* name, const QString& file);
// A label used as a button: sky blue, sunken, dark blue Tahoma, with the hand cursor.
ClickLabel* LinkButton(QWidget* parent, const QRect& place, const char* name, const QString& text);

}  // namespace mv
