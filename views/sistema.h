// The reduced-system window: the cards of a nine- or thirteen-number forecast.
#pragma once

#include <vector>

#include <QDialog>

#include "elaboration/grigliaprevisioni.h"
#include "engine/metodi.h"
#include "engine/numeri.h"

class QLabel;
class QTableWidget;
class QToolBar;
class TSessione;

class TFRMSistema : public QDialog {
  Q_OBJECT

 public:
  explicit TFRMSistema(QWidget* genitore = nullptr);

  // "Sistema" on the session's current row, made by its last run.
  static bool Apri(const TSessione& sessione, QWidget* genitore);
  // "Sistema" on the selected row of the grid (null: none selected), made by `metodo`.
  // Refuses with the usual warning, or shows a new window modally with the forecast's
  // numbers. True when the window was shown.
  static bool Apri(const TRigaPrevisione* riga, bool statisticaElaborata, TMetodo metodo,
                   QWidget* genitore);

  // What the window shows at its next showing.
  void ImpostaSistema(const TNumeri13& numeri, TMetodo metodo);
  // Fills the label and the grid (done at every showing).
  void FormShow();
  // The label and the cards as lines "<card><TAB><numbers>", for the clipboard.
  QString TestoSchede() const;
  void CopiaSchede();
  void Esci();

 protected:
  void showEvent(QShowEvent* evento) override;
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void AdattaAltezza(int schede);

  QToolBar* Comandi = nullptr;
  QLabel* Etichetta = nullptr;
  QTableWidget* GrigliaSistemi = nullptr;
  TNumeri13 Numeri;
  TMetodo Metodo = 0;
};
