// "Verifica Uscite Previsione": the recorded wins of a run's best forecast position, read
// from the run's outcome file on a worker thread and shown in a table model, with the
// report TStampaVerifica.
//
// A reading sends its rows in batches tagged with the number of the reading; a new
// opening or a new choice of wheel cancels and joins the old reading and raises the
// number, so a batch still queued from the old one is dropped and rows never mix.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QTimer>

#include "elaboration/elaborazione.h"
#include "elaboration/lettoreesiti.h"
#include "engine/metodi.h"
#include "lavoro/lavoro.h"
#include "views/modelloesiti.h"

class QComboBox;
class QLabel;
class QStatusBar;
class QTableView;
class QToolBar;
class TSessione;
struct TContenutoReport;

// What "Dettagli" hands the viewer from the session's last run.
struct TDatiVerificaEsiti {
  std::string NomeFileEsiti;
  QString NomeMetodo;
  int NumeroBlocchi = 0;
  int MigliorePrevisione = 0;
  std::array<uint8_t, kBlocchiMassimi> MigliorePerBlocco{};
  QString Ruota;  // the run's wheel(s) for the report's "Ruota:" line in one-block runs
};

class TFRMVerificaEsiti : public QDialog {
  Q_OBJECT
 public:
  explicit TFRMVerificaEsiti(QWidget* genitore = nullptr);
  ~TFRMVerificaEsiti() override;

  // "Dettagli" on the session's last run, in the one viewer `genitore` keeps (made at the
  // first call, it lets go of the outcome file whenever a run starts or the archive
  // closes). Says so and returns false when there is nothing to show.
  static bool Apri(TSessione& sessione, QWidget* genitore);

  // The values "Dettagli" hands over, from the last completed run: the first wheel (and
  // the second, in a run over two wheels) name the run's wheels in the report.
  static TDatiVerificaEsiti DatiDa(const TRisultatoElaborazione& risultato, TMetodo metodo,
                                   const QString& primaRuota, const QString& secondaRuota = {});
  // "Dettagli": refuses with "Non Risulta Elaborata nessuna Previsione !!" when
  // no run has completed or its outcome file is gone (returns false); otherwise takes the
  // values for the next showing.
  bool Prepara(const TDatiVerificaEsiti& dati, bool statisticaElaborata);
  // Prepara, then shows the window modally until it is closed.
  bool Apri(const TDatiVerificaEsiti& dati, bool statisticaElaborata);
  // Cancels the reading in progress and waits for its thread: before a run deletes the
  // outcome file, and before the archive closes.
  void FermaLettura();

  bool LetturaInCorso() const { return InLettura; }
  // Called by the reading's thread after every batch it hands over, with the reading's
  // cancel token; none by default. Each reading takes a copy when it starts. A
  // page-cached file of a million records is read in milliseconds: a test that must catch
  // a reading in progress sets its own pace here.
  using TRitmoLettura = std::function<void(const TInterruzione& interruzione)>;
  void ImpostaRitmoLettura(TRitmoLettura ritmo) { Ritmo = std::move(ritmo); }
  const TDatiVerificaEsiti& Dati() const { return Valori; }
  TModelloEsiti* Modello() const { return ModelloGriglia; }
  // The values TStampaVerifica prints: what "Stampa" prints now.
  TContenutoReport ContenutoStampa() const;

  // A wheel chosen in the list: its wins are read.
  void CambioRuota(int indice);
  void Stampa();
  void Esci();

  // The block of the wheel list's choice (0 in one-block runs).
  int BloccoCorrente() const { return BloccoScelto; }

 signals:
  // A reading has reached the end of the file (or failed); tests and benchmarks wait on it.
  void LetturaTerminata();

 protected:
  void showEvent(QShowEvent* evento) override;
  void done(int risultato) override;

 private:
  void FormShow();
  void FormClose();
  void AvviaLetturaAttesa();
  void LeggiStatistica();
  void AvviaLettura(const TFiltroEsiti& filtro, bool finale);
  // How a reading ended: the records listed, and the failure that stopped it, if any.
  struct TFineLettura {
    uint64_t Contati = 0;
    QString Errore;
  };
  void RiceviLotto(uint64_t lettura, const std::vector<TEsito>& esiti, uint64_t contati);
  void RiceviFine(uint64_t lettura, const TFineLettura& fine);
  QString TestoStato(uint64_t contati) const;

  TDatiVerificaEsiti Valori;
  TModelloEsiti* ModelloGriglia = nullptr;
  TRitmoLettura Ritmo;
  uint64_t Lettura = 0;       // number of the reading whose rows are shown
  bool InLettura = false;
  bool FineConTesto = false;  // the reading of a chosen wheel ends with " - Lettura terminata"
  int BloccoScelto = 0;

  // Tests find the controls by object name. The timer that starts the reading is the
  // child "AttesaLettura".
  QToolBar* Comandi = nullptr;
  QAction* AzioneStampa = nullptr;
  QAction* AzioneEsci = nullptr;
  QComboBox* SceltaRuota = nullptr;
  QLabel* EtichettaPosizione = nullptr;
  QTableView* Griglia = nullptr;
  QStatusBar* BarraStato = nullptr;
  QLabel* RigaStato = nullptr;
  QTimer AttesaLettura;
  TLavoro<TFRMVerificaEsiti, TFineLettura> Lettore{this};
};
