// "Nuova giocata": the form of a play. Each fault of the play's rule is shown beside the
// field it concerns, and nothing is stored until the whole play is sound.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QDialog>

#include "archive/giocata.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class TGiocateSessione;

class TFRMNuovaGiocata : public QDialog {
  Q_OBJECT
 public:
  explicit TFRMNuovaGiocata(TGiocateSessione& giocate, QWidget* genitore = nullptr);

  // Fills the form: numbers, wheels, first date, colpi, stakes and name of `proposta`.
  void Imposta(const TGiocata& proposta);
  // The play the form describes; nothing, with every fault shown beside its field, when
  // the rule refuses it.
  std::optional<TGiocata> Leggi();
  // "Registra": stores the play when it is sound, else the form stays open.
  void accept() override;
  // The number of the play stored; 0 until then.
  int64_t Registrata() const { return Numero; }

 private:
  void AggiornaTutte();
  static void Segnala(QLabel* errore, const std::string& testo);

  TGiocateSessione& Giocate;
  int64_t Numero = 0;

  // Tests find them by object name.
  QLineEdit* CampoNumeri = nullptr;
  QLabel* ErroreNumeri = nullptr;
  std::array<QCheckBox*, kNumeroRuote> CaselleRuote{};
  QCheckBox* CasellaTutte = nullptr;
  QLabel* ErroreRuote = nullptr;
  QDateEdit* CampoDal = nullptr;
  QSpinBox* CampoColpi = nullptr;
  std::array<QLineEdit*, kNumeroSorti> CampiPoste{};
  std::array<QLabel*, kNumeroSorti> ErroriPoste{};
  QLabel* ErrorePoste = nullptr;
  QLineEdit* CampoNome = nullptr;
  QLabel* ErroreNome = nullptr;
  QLabel* ErroreGenerale = nullptr;
};
