#include "app/sessione.h"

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

// The run's reports turned into the session's signals, carried by the post box.
TAvanzamento AvanzamentoVerso(const TPosta<TSessione>& posta) {
  TAvanzamento a;
  a.MostraBarra = [posta](int massimo) {
    posta([massimo](TSessione& s) { emit s.BarraMostrata(massimo); });
  };
  auto barra = std::make_shared<TPosizioneBarra>();
  a.PosizioneBarra = [posta, barra](int posizione) {
    barra->Valore = posizione;
    const auto ora = std::chrono::steady_clock::now();
    if (ora - barra->UltimoInvio < kIntervalloBarra || barra->InCoda.exchange(true)) return;
    barra->UltimoInvio = ora;
    posta([barra](TSessione& s) {
      barra->InCoda = false;
      emit s.BarraSpostata(barra->Valore);
    });
  };
  a.NascondiBarra = [posta] { posta([](TSessione& s) { emit s.BarraNascosta(); }); };
  a.Stato = [posta](const std::string& testo) {
    posta([t = QString::fromStdString(testo)](TSessione& s) { emit s.StatoCambiato(t); });
  };
  a.Riga = [posta](int riga, const TRigaPrevisione& dati) {
    posta([riga, dati](TSessione& s) { emit s.RigaScritta(riga, dati); });
  };
  a.InterrompiAbilitato = [posta] { posta([](TSessione& s) { emit s.InterruzioneAbilitata(); }); };
  return a;
}

}  // namespace

TSessione::TSessione(const QString& cartella, QObject* genitore)
    : QObject(genitore), CartellaApplicazione(cartella), Lavoro(this, &PoolElaborazione) {
  setObjectName(QStringLiteral("Sessione"));
  PoolElaborazione.setMaxThreadCount(1);
}

TSessione::~TSessione() {
  Lavoro.Attendi();
  ChiudiArchivio();
}

bool TSessione::ApriArchivio(QString* errore) {
  ChiudiArchivio();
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
  return true;
}

void TSessione::ChiudiArchivio() {
  if (InEsecuzione()) return;
  if (Elaborazione) Elaborazione->CancellaFileEsiti();
  Elaborazione.reset();
  if (DatiArchivio) DatiArchivio->DB.Chiudi();
  DatiArchivio.reset();
}

void TSessione::SegnalaArchivioCambiato() { emit ArchivioCambiato(); }

bool TSessione::Avvia(const TImpostazioniElaborazione& impostazioni) {
  if (!Elaborazione || !DatiArchivio || InEsecuzione()) return false;
  emit EsecuzioneIniziata();
  // The run reads its own copy of the draws, taken here on the interface thread: an edit
  // of the archive made before or after cannot race with it.
  auto istantanea = std::make_shared<const TIstantaneaArchivio>(DatiArchivio->DB);
  RichiestaInCorso = impostazioni;
  IstantaneaInCorso = istantanea;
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
  return true;
}

void TSessione::Interrompi() {
  if (InEsecuzione()) Lavoro.Interrompi();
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
    } else if (fine.Rifiutata() && UltimaElaborazione) {
      UltimaElaborazione->Risultato.NomeFileEsiti = FileEsiti;
    }
  }
  emit EsecuzioneTerminata(fine);
}
