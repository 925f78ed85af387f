#include "window/hakkinda.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "integrations/exe_version.h"
#include "window/click_label.h"

namespace mv {
namespace {

const QColor kSkyBlue(166, 202, 240);
const QColor kShapeFill(197, 220, 245);
const QColor kShapeBorder(122, 174, 233);
const QColor kTeal(0, 128, 128);
const QColor kHotLight(0, 102, 204);

// The values (credit, web address, e-mail) start here; their captions end here.
constexpr int kValueLeft = 176;
constexpr int kLinkWidth = 112;

// Tahoma where installed; DejaVu Sans Condensed is the closest free face (Tahoma is a narrow
// Verdana, DejaVu Sans a Verdana-like face), so the texts fit the design's places.
QFont Tahoma(int pixelHeight, bool bold = false, bool underline = false) {
  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

template <typename Label>
Label* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                 Qt::Alignment alignment) {
  auto* label = new Label(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setAlignment(alignment);
  label->setFont(Tahoma(11));
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setGeometry(place);
  return label;
}

// A caption sized to its text that ends where its value begins, so a longer text or a wider
// font grows to the left.
void FitRightAnchored(QLabel* label, int right) {
  const QSize size = label->sizeHint();
  label->setGeometry(right - size.width(), label->y(), size.width(), size.height());
}

// A centred text keeps its centre and never gets narrower than its design width.
void FitCentred(QLabel* label, int centreX, int designWidth) {
  const int width = std::max(designWidth, label->sizeHint().width());
  label->setGeometry(centreX - width / 2, label->y(), width, label->height());
}

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

TfrmHakkinda::TfrmHakkinda(const AboutTexts& texts, LinkActions& links, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmHakkinda"));
  setWindowTitle(QStringLiteral("Hakkında"));
  setFixedSize(403, 115);
  setModal(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kSkyBlue);
  setPalette(palette);
  setAutoFillBackground(true);

  const auto centre = Qt::AlignHCenter | Qt::AlignTop;
  const auto left = Qt::AlignLeft | Qt::AlignTop;
  const auto right = Qt::AlignRight | Qt::AlignTop;
  m_label7 = MakeLabel<ElidedLabel>(this, "Label7", QStringLiteral("Melodivanta Player"),
                                    QRect(8, 2, 369, 24), centre);
  m_label7->setFont(Tahoma(19));
  SetTextColour(m_label7, kTeal);

  m_lAciklama = MakeLabel<ElidedLabel>(this, "lAciklama",
                                       QString::fromStdString(AboutDescription(texts.domainName)),
                                       QRect(9, 26, 365, 33), centre);
  m_lAciklama->setWordWrap(true);
  m_lAciklama->setFont(Tahoma(11, true));

  m_lYazilim = MakeLabel<ElidedLabel>(this, "lYazilim", QStringLiteral("Yazılım : "),
                                      QRect(134, 62, 0, 0), right);
  m_label3 = MakeLabel<ElidedLabel>(this, "Label3", QString::fromStdString(texts.credit),
                                    QRect(179, 61, 0, 0), left);
  m_lWeb =
      MakeLabel<ElidedLabel>(this, "lWeb", QStringLiteral("Web : "), QRect(143, 75, 0, 0), right);
  m_lEmail = MakeLabel<ElidedLabel>(this, "lEmail", QStringLiteral("Email : "),
                                    QRect(141, 91, 0, 0), right);

  m_linkMelodivanta =
      MakeLabel<ClickLabel>(this, "linkMelodivanta", QString::fromStdString(texts.webAddress),
                            QRect(176, 74, kLinkWidth, 16), centre);
  // The contact label opens the home page as well, not a mail program.
  m_label5 = MakeLabel<ClickLabel>(this, "Label5", QString::fromStdString(texts.email),
                                   QRect(176, 90, kLinkWidth, 16), centre);
  for (ClickLabel* link : {m_linkMelodivanta, m_label5}) {
    link->setFont(Tahoma(11, false, true));
    SetTextColour(link, kHotLight);
    connect(link, &ClickLabel::clicked, this, [&links] { links.OpenHomePage(); });
  }
  FitTexts();

  auto* btnClose =
      MakeLabel<ClickLabel>(this, "btnClose", QString(), QRect(378, 3, 21, 23), Qt::AlignCenter);
  const QPixmap closePicture(QStringLiteral(":/images/about_close.png"));
  if (closePicture.isNull()) {
    btnClose->setText(QStringLiteral("X"));
    btnClose->setFont(Tahoma(13, true));
  } else {
    btnClose->setPixmap(closePicture);
  }
  connect(btnClose, &ClickLabel::clicked, this, &QDialog::reject);
}

void TfrmHakkinda::PlaceAbove(const QWidget& mainWindow) {
  const QPoint mainTopLeft = mainWindow.frameGeometry().topLeft();
  move(mainTopLeft.x() + 10, mainTopLeft.y() - height());
}

void TfrmHakkinda::ShowAbove(const QWidget& mainWindow) {
  PlaceAbove(mainWindow);
  exec();
}

void TfrmHakkinda::FitTexts() {
  // Three pixels short of the credit, which starts three pixels further right than the links.
  FitRightAnchored(m_lYazilim, kValueLeft);
  FitRightAnchored(m_lWeb, kValueLeft);
  FitRightAnchored(m_lEmail, kValueLeft);
  m_label3->adjustSize();
  FitCentred(m_linkMelodivanta, kValueLeft + kLinkWidth / 2, kLinkWidth);
  FitCentred(m_label5, kValueLeft + kLinkWidth / 2, kLinkWidth);
}

void TfrmHakkinda::showEvent(QShowEvent* event) {
  m_label7->setText(QStringLiteral("Melodivanta Player v") +
                    QString::fromStdString(GetExeVersion()));
  FitTexts();
  QDialog::showEvent(event);
}

void TfrmHakkinda::keyPressEvent(QKeyEvent* event) {
  // Escape closes; every other key, Enter included, does nothing.
  if (event->key() == Qt::Key_Escape) {
    reject();
  }
  event->accept();
}

void TfrmHakkinda::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(QPen(kShapeBorder, 2));
  painter.setBrush(kShapeFill);
  // A 2-pixel pen is centred on the path: inset by one so the whole border lies inside.
  painter.drawRect(QRectF(1, 1, 401, 112));
}

}  // namespace mv
