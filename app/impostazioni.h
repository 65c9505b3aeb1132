// "Impostazione Giorni Estrazione": the weekdays on which draws are held, kept in
// "GiorniEstrazione.ini" of the application folder (read from the shipped one until the
// player's exists). Closing by any means saves, into the application folder.
#pragma once

#include <array>

#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;

class TFrmImpostazioni : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmImpostazioni(const QString& cartella, QWidget* genitore = nullptr);

  // Closes, saving the days; refused while no day is ticked.
  void done(int risultato) override;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void FormShow();
  // Saves the seven days; false when no day is ticked (the window must stay open).
  bool FormClose();

  QString Cartella;
  // Monday first, as the window lists them.
  std::array<QCheckBox*, 7> Caselle{};
  QAction* AzioneEsci = nullptr;
};
