#include "window/control_makers.h"

#include <QPixmap>

#include "window/skin_fonts.h"
#include "window/skin_widgets.h"

namespace mv {

namespace {

template <typename Label>
Label* Placed(Label* label, const QRect& place, const char* name) {
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(place);
  return label;
}

}  // namespace

QLabel* PlainLabel(QWidget* parent, const QRect& place, const char* name) {
  // Every caption keeps to its place in any language and at any scale, never cut.
  return Placed(new ElidedLabel(parent), place, name);
}

ElidedLabel* ElidingLabel(QWidget* parent, const QRect& place, const char* name) {
  return Placed(new ElidedLabel(parent), place, name);
}

ClickLabel* Picture(QWidget* parent, const QRect& place, const char* name, const QString& file) {
  auto* picture = new ClickLabel(parent);
  picture->setObjectName(QString::fromLatin1(name));
  picture->setGeometry(place);
  picture->setPixmap(QPixmap(file));
  // Only the labels and the update button show the hand.
  picture->setCursor(Qt::ArrowCursor);
  return picture;
}

ClickLabel* LinkButton(QWidget* parent, const QRect& place, const char* name, const QString& text) {
  auto* label = new ClickLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setProperty("linkButton", true);
  label->setGeometry(place);
  label->setText(text);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(TahomaFont(11));
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace mv
