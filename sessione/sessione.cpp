#include "sessione/sessione.h"

#include <atomic>
#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>

#include "elaboration/selezione.h"

namespace {
constexpr auto kIntervalloBarra = std::chrono::milliseconds(40);
constexpr int kPrioritaLavoro = 5;  // nice value of the run's thread

// The statistics walk moves the bar every 10 draws, tens of thousands of times in a run
// over all pairs, far faster than a screen shows it. The worker keeps the latest
// position; at most one update waits in the queue.
struct TPosizioneBarra {
  std::atomic<int> Valore{0};
  std::atomic<bool> InCoda{false};
  std::chrono::steady_clock::time_point UltimoInvio{};  // touched by the worker only
};

}  // namespace

// The run's reports turned into the session's state and signals, carried by the post box.
TAvanzamento TSessione::AvanzamentoVerso(const TPosta<TSessione>& posta) {
  TAvanzamento a;
  a.MostraBarra = [posta](int massimo) {
    posta([massimo](TSessione& s) { emit s.FaseIniziata(massimo); });
  };
  auto barra = std::make_shared<TPosizioneBarra>();
  a.PosizioneBarra = [posta, barra](int posizione) {
    barra->Valore = posizione;
    const auto ora = std::chrono::steady_clock::now();
    if (ora - barra->UltimoInvio < kIntervalloBarra || barra->InCoda.exchange(true)) return;
    barra->UltimoInvio = ora;
    posta([barra](TSessione& s) {
      barra->InCoda = false;
      emit s.EsecuzioneAvanzata(barra->Valore);
    });
  };
  a.NascondiBarra = [posta] { posta([](TSessione& s) { emit s.FaseConclusa(); }); };
  a.Stato = [posta](const std::string& testo) {
    posta([t = QString::fromStdString(testo)](TSessione& s) {
      // The request to stop stays on the status line until the run has really stopped.
      if (!t.isEmpty() && s.Lavoro.InterruzioneRichiesta()) return;
      s.AnnunciaStato(t);
    });
  };
  a.Riga = [posta](int riga, const TRigaPrevisione& dati) {
    posta([riga, dati](TSessione& s) { s.ScriviRiga(riga, dati); });
  };
  return a;
}

TSessione::TSessione(const QString& cartella, QObject* genitore)
    : QObject(genitore),
      CartellaApplicazione(cartella),
      RigheGriglia(kRigheGrigliaVuota - 1),
      Lavoro(this, &PoolElaborazione) {
  setObjectName(QStringLiteral("Sessione"));
  PoolElaborazione.setMaxThreadCount(1);
}

TSessione::~TSessione() {
  Lavoro.Attendi();
  ChiudiArchivio();
}

bool TSessione::ApriArchivio(QString* errore) {
  ChiudiArchivio();
  if (ArchivioDisponibile()) return false;  // a run still holds it
  auto dati = std::make_unique<TDatiArchivio>();
  const std::string cartella = QDir::toNativeSeparators(CartellaApplicazione).toStdString();
  if (!TArchivio::Esiste(cartella)) {
    if (errore) {
      *errore = QStringLiteral("L'archivio delle estrazioni non è stato trovato nella cartella\r%1\r\r"
                               "Per crearlo dal file dell'archivio storico:\r"
                               "quintaria-cli importa --cartella %1 FILE\r\r"
                               "La Nuova Quintaria verrà chiusa.")
                    .arg(CartellaApplicazione);
    }
    return false;
  }
  try {
    ::ApriArchivio(*dati, cartella, PasswordArchivio(),
                   TBEstrattiFilterRecord(dati->DB, TSelezione::QuindiciDelMese));
  } catch (const std::exception& e) {
    if (errore) {
      *errore = QStringLiteral("Impossibile aprire l'archivio delle estrazioni.\r%1\r\r"
                               "La Nuova Quintaria verrà chiusa.")
                    .arg(QString::fromUtf8(e.what()));
    }
    return false;
  }
  DatiArchivio = std::move(dati);
  Elaborazione = std::make_shared<TElaborazione>(DatiArchivio->DB);
  Ricostruisci();
  emit ArchivioAperto();
  return true;
}

void TSessione::ChiudiArchivio() {
  if (InEsecuzione() || !DatiArchivio) return;
  emit ArchivioInChiusura();
  Elaborazione->CancellaFileEsiti();
  Elaborazione.reset();
  DatiArchivio->DB.Chiudi();
  DatiArchivio.reset();
  IstantaneaCorrente.reset();
  emit ArchivioChiuso();
}

// A copy costs about a millisecond on the whole archive. It is also renewed here when a
// writer forgot to say so: the version of the store tells.
std::shared_ptr<const TIstantaneaArchivio> TSessione::Istantanea() const {
  if (DatiArchivio && (!IstantaneaCorrente || DatiArchivio->DB.Versione() != VersioneIstantanea)) {
    Ricostruisci();
  }
  return IstantaneaCorrente;
}

void TSessione::Ricostruisci() const {
  IstantaneaCorrente = std::make_shared<const TIstantaneaArchivio>(DatiArchivio->DB);
  VersioneIstantanea = DatiArchivio->DB.Versione();
}

void TSessione::SegnalaArchivioCambiato() {
  if (DatiArchivio) Ricostruisci();
  emit ArchivioCambiato();
}

bool TSessione::Avvia(const TImpostazioniElaborazione& impostazioni) {
  if (!Elaborazione || !DatiArchivio || InEsecuzione()) return false;
  Avviando = true;
  emit EsecuzioneIniziata();
  // The run reads the snapshot, never the live archive: an edit made before or after
  // cannot race with it.
  auto istantanea = Istantanea();
  RichiestaInCorso = impostazioni;
  IstantaneaInCorso = istantanea;
  Disponibili = false;
  MostraRighe({});
  ImpostaRigaCorrente(0);
  Lavoro.Avvia(
      [motore = Elaborazione, istantanea, impostazioni](TInterruzione& interruzione,
                                                         const TPosta<TSessione>& posta) {
        TFineElaborazione fine;
        // The window's thread must win the processor over the run: a run only gets
        // slower, a window that waits looks frozen. The pool's one thread serves runs alone.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kPrioritaLavoro);
        try {
          fine.Risultato = motore->Esegui(*istantanea, impostazioni, AvanzamentoVerso(posta),
                                          &interruzione.Flag());
        } catch (const std::exception& e) {
          fine.Errore = e.what();
        }
        return fine;
      },
      [this](TFineElaborazione fine) { Termina(std::move(fine)); });
  Avviando = false;
  return true;
}

void TSessione::Interrompi() {
  if (!InEsecuzione()) return;
  Lavoro.Interrompi();
  AnnunciaStato(QStringLiteral("Interruzione in corso, Attendere prego...."));
}

void TSessione::Termina(TFineElaborazione fine) {
  if (fine.Errore.empty()) {
    FileEsiti = fine.Risultato.NomeFileEsiti;
    // A refused run keeps the last run; only its new, empty outcome file takes the place
    // of the one it deleted.
    const auto riepilogo = RiepilogoElaborazione(*IstantaneaInCorso, RichiestaInCorso, fine.Risultato);
    if (!fine.Rifiutata() && riepilogo) {
      UltimaElaborazione = TUltimaElaborazione{*riepilogo, fine.Risultato, RichiestaInCorso,
                                               IstantaneaInCorso};
      // The rows already arrived one by one; taking them again from the result keeps the
      // grid exact whatever happened to the queue.
      MostraRighe(fine.Risultato.Righe);
      Disponibili = !UltimaElaborazione->Interrotta() && !fine.Risultato.Righe.empty();
      // "Cerchio" works at once on the first forecast.
      if (!fine.Risultato.Righe.empty()) ImpostaRigaCorrente(1);
    } else if (fine.Rifiutata() && UltimaElaborazione) {
      UltimaElaborazione->Risultato.NomeFileEsiti = FileEsiti;
    }
  }
  emit EsecuzioneTerminata(fine);
}

const TRigaPrevisione* TSessione::Riga(int riga) const {
  if (riga < 1 || riga > static_cast<int>(RigheGriglia.size())) return nullptr;
  return &RigheGriglia[static_cast<size_t>(riga - 1)];
}

// The grid holds at least six data rows; a row written beyond the last one becomes the
// last one.
void TSessione::ScriviRiga(int riga, const TRigaPrevisione& dati) {
  if (riga < 1) return;
  if (riga > static_cast<int>(RigheGriglia.size())) RigheGriglia.resize(static_cast<size_t>(riga));
  RigheGriglia[static_cast<size_t>(riga - 1)] = dati;
  emit RigaScritta(riga, dati);
}

void TSessione::MostraRighe(const std::vector<TRigaPrevisione>& righe) {
  RigheGriglia = righe;
  if (RigheGriglia.size() < kRigheGrigliaVuota - 1) RigheGriglia.resize(kRigheGrigliaVuota - 1);
  emit RigheCambiate();
  if (Corrente > static_cast<int>(RigheGriglia.size())) ImpostaRigaCorrente(0);
}

bool TSessione::OrdinaRighe(int colonna) {
  if (InEsecuzione() || !OrdinaRighePrevisione(RigheGriglia, colonna)) return false;
  emit RigheCambiate();
  return true;
}

void TSessione::ImpostaRigaCorrente(int riga) {
  if (riga < 1 || riga > static_cast<int>(RigheGriglia.size())) riga = 0;
  if (riga == Corrente) return;
  Corrente = riga;
  emit RigaCorrenteCambiata(riga);
}

void TSessione::Adotta(TUltimaElaborazione ultima) {
  UltimaElaborazione = std::move(ultima);
  FileEsiti = UltimaElaborazione->Risultato.NomeFileEsiti;
  Disponibili = !UltimaElaborazione->Interrotta() && !UltimaElaborazione->Risultato.Righe.empty();
  MostraRighe(UltimaElaborazione->Risultato.Righe);
  ImpostaRigaCorrente(UltimaElaborazione->Risultato.Righe.empty() ? 0 : 1);
}

void TSessione::AnnunciaStato(const QString& testo) { emit MessaggioStato(testo); }
