// "Chi Sono ?": the application's name and a few facts about the system it runs on.
#pragma once

#include <QDialog>

#include "lavoro/lavoro.h"

class QLabel;

// The responsible-gaming notice, shown in "Chi Sono ?" and once at the first start.
QString AvvisoGiocoResponsabile();
// The age limit in a few words, which the main window shows all the time.
QString AvvisoMinori();
// Free memory as "Memoria Disponibile:" shows it: "18.813.292 KB".
QString TestoMemoria(quint64 kilobyte);

class TFRMInformazioni : public QDialog {
  Q_OBJECT
 public:
  explicit TFRMInformazioni(QWidget* genitore = nullptr);

  QLabel* LabelSistema = nullptr;
  QLabel* LabelProcessore = nullptr;
  QLabel* LabelMemoria = nullptr;

 protected:
  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  // Values are read afresh on every showing; the processor clock takes a second of busy
  // waiting, so it is measured away from the window, which shows the rest at once.
  void FormShow();
  QString Modello;
  TLavoro<TFRMInformazioni, double> MisuraVelocita{this};
};
