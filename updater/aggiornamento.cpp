#include "updater/aggiornamento.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <system_error>

#include "archive/archivio.h"
#include "updater/contenuto.h"
#include "updater/impostazioni.h"

TAggiornamento::TAggiornamento(QObject* genitore)
    : QObject(genitore), Massimo(kDimensioneMassima) {
  Rete.ImpostaDimensioneMassima(Massimo);
  connect(&Rete, &TScaricamento::Avanzamento, this, &TAggiornamento::Avanzamento);
  connect(&Rete, &TScaricamento::Completato, this,
          [this] { Elabora(Temporanea->filePath(QStringLiteral("scaricato"))); });
  connect(&Rete, &TScaricamento::Fallito, this, &TAggiornamento::Fallisci);
  connect(&Rete, &TScaricamento::Annullato, this, [this] {
    Termina();
    emit Annullato();
  });
}

TAggiornamento::~TAggiornamento() { Lavoro.Attendi(); }

void TAggiornamento::ImpostaDimensioneMassima(qint64 byte) {
  Massimo = byte;
  Rete.ImpostaDimensioneMassima(byte);
}

void TAggiornamento::Avvia(const QString& cartella, const QString& sorgente) {
  if (Attivo) return;
  Attivo = true;
  AnnullamentoChiesto = false;
  Cartella = cartella;
  AttesaBlocco.invalidate();
  QMetaObject::invokeMethod(this, [this, s = sorgente.trimmed()] { Inizia(s); },
                            Qt::QueuedConnection);
}

void TAggiornamento::Annulla() {
  if (!AnnullabileOra()) return;  // committing, or done twice
  if (Lavoro.InCorso() && !Lavoro.Interrompi()) return;  // the commit came first
  AnnullamentoChiesto = true;
  if (Rete.InCorso()) Rete.Annulla();  // its Annullato ends the work
  // Otherwise the next step (start, end of the download, end of the reading) sees it.
}

void TAggiornamento::Inizia(const QString& sorgente) {
  if (AnnullamentoChiesto) {
    Termina();
    emit Annullato();
    return;
  }
  if (sorgente.isEmpty()) {
    Fallisci(QStringLiteral("Non è indicato da dove leggere le estrazioni: manca l'indirizzo nel "
                            "file %1 e non è stato dato un file da importare.")
                 .arg(QString::fromLatin1(kFileAggiornamento)));
    return;
  }
  std::error_code ec;
  CartellaCreata = !std::filesystem::exists(Cartella.toStdString(), ec);
  std::filesystem::create_directories(Cartella.toStdString(), ec);
  try {
    Blocco = TBloccoArchivio(Cartella.toStdString(), TModoBlocco::Esclusivo);
  } catch (const std::exception& e) {
    // The program that started us may still be on its way out: give it a moment.
    if (!AttesaBlocco.isValid()) AttesaBlocco.start();
    if (AttesaBlocco.elapsed() < kAttesaBloccoMs) {
      QTimer::singleShot(100, this, [this, sorgente] { Inizia(sorgente); });
      return;
    }
    Fallisci(QString::fromStdString(e.what()));
    return;
  }
  if (!SorgenteInRete(sorgente)) {
    const QUrl url(sorgente);
    Elabora(url.isLocalFile() ? url.toLocalFile() : sorgente);
    return;
  }
  PulisciTemporanei();
  Temporanea = std::make_unique<QTemporaryDir>(
      QDir(Cartella).filePath(QString::fromLatin1(kPrefissoTemporanea) + QStringLiteral("XXXXXX")));
  if (!Temporanea->isValid()) {
    Fallisci(QStringLiteral("Impossibile creare una cartella temporanea nella cartella %1 (%2).")
                 .arg(Cartella, Temporanea->errorString()));
    return;
  }
  emit FaseCambiata(TFase::Scaricamento);
  Rete.Avvia(QUrl(sorgente), Temporanea->filePath(QStringLiteral("scaricato")));
}

void TAggiornamento::Elabora(const QString& percorso) {
  if (AnnullamentoChiesto) {
    Termina();
    emit Annullato();
    return;
  }
  emit FaseCambiata(TFase::Lettura);
  Lavoro.Avvia(
      [percorso, cartella = Cartella.toStdString(), massimo = Massimo](
          TInterruzione& interruzione, const TPosta<TAggiornamento>& posta) {
        TFineLavoro fine;
        try {
          const std::vector<TEstrazione> estrazioni = EstrazioniDaFile(percorso, massimo);
          if (!interruzione.Impegna()) return fine;  // cancelled
          posta([](TAggiornamento& a) { emit a.FaseCambiata(TFase::Scrittura); });
          fine.Esito = ImportaEstrazioni(cartella, PasswordArchivio(), estrazioni);
          fine.Scritto = true;
        } catch (const std::exception& e) {
          fine.Errore = QString::fromStdString(e.what());
        }
        return fine;
      },
      [this](TFineLavoro fine) { LavoroFinito(fine); });
}

void TAggiornamento::LavoroFinito(const TFineLavoro& fine) {
  Termina();
  if (fine.Scritto)
    emit Concluso(fine.Esito);
  else if (!fine.Errore.isEmpty() && !AnnullamentoChiesto)
    emit Fallito(fine.Errore);
  else
    emit Annullato();
}

void TAggiornamento::Fallisci(const QString& messaggio) {
  Termina();
  emit Fallito(messaggio);
}

void TAggiornamento::Termina() {
  Temporanea.reset();
  Blocco.Rilascia();
  // A folder made only for an update that brought no archive goes again.
  if (CartellaCreata && !TArchivio::Esiste(Cartella.toStdString())) {
    QFile::remove(QDir(Cartella).filePath(QString::fromLatin1(kNomeFileBlocco)));
    QDir().rmdir(Cartella);  // only when empty
  }
  CartellaCreata = false;
  Attivo = false;
}

void TAggiornamento::PulisciTemporanei() {
  // Left by an updater that was killed; only ever touched under the exclusive lock.
  const QDir cartella(Cartella);
  const QStringList vecchie = cartella.entryList(
      {QString::fromLatin1(kPrefissoTemporanea) + QLatin1Char('*')},
      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& nome : vecchie) QDir(cartella.filePath(nome)).removeRecursively();
}
