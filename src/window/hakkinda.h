#pragma once

#include <QDialog>

#include "integrations/about_texts.h"
#include "integrations/links.h"

class QLabel;

namespace mv {

class ClickLabel;

// The about box: created hidden at start-up, shown modally above the main window, hidden again
// when closed. Its controls carry their design names as object names, so the language texts can
// find them; the four the language file replaces are also reachable directly.
class TfrmHakkinda final : public QDialog {
  Q_OBJECT

 public:
  // The close picture is the resource ":/images/about_close.png"; without it the button is a
  // plain "X".
  TfrmHakkinda(const AboutTexts& texts, LinkActions& links, QWidget* parent = nullptr);

  // Bottom edge on the main window's top edge, left edge 10 pixels right of the main window's.
  void PlaceAbove(const QWidget& mainWindow);
  // Places the box and shows it modally; returns when it is closed. Each showing rebuilds the
  // title with the version and fits the captions to their current texts.
  void ShowAbove(const QWidget& mainWindow);

  QLabel* lAciklama() const { return m_lAciklama; }
  QLabel* lYazilim() const { return m_lYazilim; }
  QLabel* lWeb() const { return m_lWeb; }
  QLabel* lEmail() const { return m_lEmail; }
  // Who made the program, beside "Yazılım :".
  QLabel* Label3() const { return m_label3; }
  // Sizes the captions to their texts: they end where their values begin.
  void FitTexts();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* m_label7;
  QLabel* m_label3;
  ClickLabel* m_linkMelodivanta;
  ClickLabel* m_label5;
  QLabel* m_lAciklama;
  QLabel* m_lYazilim;
  QLabel* m_lWeb;
  QLabel* m_lEmail;
};

}  // namespace mv
