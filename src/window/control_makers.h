#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

namespace mv {

class ClickLabel;
class ElidedLabel;

// Makers of the window's recurring kinds of control, named and placed.
QLabel* PlainLabel(QWidget* parent, const QRect& place, const char* name);
// A plain label for texts from outside that may not fit: they end with "…".
ElidedLabel* ElidingLabel(QWidget* parent, const QRect& place, const char* name);
ClickLabel* Picture(QWidget* parent, const QRect& place, const char* name, const QString& file);
// A label used as a button: sky blue, sunken, dark blue Tahoma, with the hand cursor.
ClickLabel* LinkButton(QWidget* parent, const QRect& place, const char* name, const QString& text);

}  // namespace mv
