// "Le mie giocate": the player's plays with what each cost, what it won and what chance
// returns on average for it; a play's draws one by one with its numbers out highlighted;
// the form of a new play; the monthly spending limit the player may set. It reads the
// plays and their check from the session's plays object and follows its changes.
#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>

#include "archive/giocata.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFRMNuovaGiocata;
class TGiocateSessione;

class TFRMGiocate : public QDialog {
  Q_OBJECT
 public:
  explicit TFRMGiocate(TGiocateSessione& giocate, QWidget* genitore = nullptr);

  // One window per parent, kept as its child, shown and raised.
  static TFRMGiocate* Apri(TGiocateSessione& giocate, QWidget* genitore);

  // "Nuova giocata" over this window, filled with `proposta` when given, else with the
  // next draw as its first date.
  TFRMNuovaGiocata* NuovaGiocata(const std::optional<TGiocata>& proposta = std::nullopt);
  // Asks, naming it, and deletes the selected play; "No" is the default answer.
  void EliminaSelezionata();
  // Selects the play of that number in the list; false when it is not there.
  bool Seleziona(int64_t id);

  // The spending limit of a calendar month in cents; 0 for none.
  void ImpostaLimiteMensile(int64_t centesimi);
  int64_t LimiteMensile() const { return Limite; }

  // The texts under the list, as shown.
  QString Totali() const;
  QString AvvisoLimite() const;

 signals:
  // The player set another limit (0: none) in the window.
  void LimiteMensileScelto(qint64 centesimi);

 private:
  void Aggiorna();
  void MostraDettaglio();
  void AggiornaLimite();
  void LeggiLimite();
  int64_t IdSelezionato() const;

  TGiocateSessione& Giocate;
  int64_t Limite = 0;

  // Tests find them by object name.
  QTableWidget* Elenco = nullptr;
  QLabel* TitoloDettaglio = nullptr;
  QTableWidget* Dettaglio = nullptr;
  QLabel* TestoTotali = nullptr;
  QLineEdit* CampoLimite = nullptr;
  QLabel* ErroreLimite = nullptr;
  QLabel* TestoAvviso = nullptr;
  QPushButton* PulsanteNuova = nullptr;
  QPushButton* PulsanteElimina = nullptr;
};
