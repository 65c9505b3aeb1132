// "Ritardi e frequenze": delays, frequencies and pairs of the 90 numbers on the wheels up
// to a draw, each beside what chance gives, with one plain sentence for the selected row.
// The window works on the archive's snapshot handed to it and is handed a new one whenever
// the archive changes; the figures come from the core in one pass (a few milliseconds),
// so they are computed on the spot.
#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "elaboration/istantanea.h"
#include "elaboration/ritardifrequenze.h"
#include "report/stamparitardi.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TModelloRitardi;
class TModelloTabellone;
class TSessione;

class TFRMRitardiFrequenze : public QDialog {
  Q_OBJECT

 public:
  explicit TFRMRitardiFrequenze(QWidget* genitore = nullptr);

  // One window per parent, kept as its child: shown on the session's snapshot and handed
  // the new one whenever the archive changes, opens or closes.
  static void Apri(const TSessione& sessione, QWidget* genitore);

  // The archive to read (null: none open). The chosen wheel and starting date stay; an
  // older chosen draw stays while the archive holds it, else the latest is taken.
  void ImpostaIstantanea(std::shared_ptr<const TIstantaneaArchivio> istantanea);

  // The sentence under the table, for the selected row of the tab shown.
  QString Frase() const;
  // The table shown, as the export and the print write it.
  TTabellaRitardi TabellaCorrente() const;
  bool EsportaCsv(const QString& percorso, QString* errore = nullptr) const;
  void Stampa();

 private:
  void Ricalcola();
  void RiempiEstrazioni();
  void AggiornaFrase();
  void ChiediEsportazione();
  std::vector<std::string> TitoliCorrenti() const;
  std::vector<std::vector<std::string>> CelleCorrenti(TScrittura scrittura) const;
  TIntestazioneRitardi Intestazione() const;

  std::shared_ptr<const TIstantaneaArchivio> Istantanea;
  std::shared_ptr<const TRitardiFrequenze> Tabella;
  std::vector<int> Ruote;  // the wheels shown
  bool DalScelto = false;  // "dal" picked by the user, else the archive's first draw

  // Tests find them by object name.
  QComboBox* SceltaRuota = nullptr;
  QComboBox* SceltaEstrazione = nullptr;
  QDateEdit* SceltaDal = nullptr;
  QTabWidget* Schede = nullptr;
  QTableView* VistaNumeri = nullptr;
  QTableView* VistaAmbi = nullptr;
  QTableView* VistaTabellone = nullptr;
  TModelloRitardi* ModelloNumeri = nullptr;
  TModelloRitardi* ModelloAmbi = nullptr;
  TModelloTabellone* ModelloTabellone = nullptr;
  QLabel* TestoFrase = nullptr;
  QPushButton* PulsanteEsporta = nullptr;
  QPushButton* PulsanteStampa = nullptr;
};
