/*
 * Presents an open archive as a Qt table: stored rows are read from DB.Estrazioni, and the row
 * under edit is read from the TBArchivio edit buffer, which is the only thing setData writes.
 * Every command runs through Esegui, which calls Allinea afterwards, even when the command throws.
 * Allinea compares the cached Righe, Inserimento, Versione and RigaModificata with the archive and
 * emits a reset, a single row insert or removal, or a repaint of one row. Registra checks the draw
 * with ControllaEstrazione before posting it, and ColonnaDaCorreggere tells the page which field
 * to fix.
 */
#include "app/modelloarchivio.h"

#include <QDir>

namespace {

// Buffer returns this by reference when no archive is open, so callers always get a draw, with
// every field at its default.
const TEstrazione kNessuna{};

int Memorizzate(const TDatiArchivio* dati) {
  return static_cast<int>(dati->DB.Estrazioni().size());
}

}  // namespace

TModelloArchivio::TModelloArchivio(const QString& cartella, QObject* genitore)
    : QAbstractTableModel(genitore), Cartella(cartella) {}

void TModelloArchivio::ImpostaArchivio(TDatiArchivio* dati) {
  beginResetModel();
  // The old table's events capture this model. Clearing them keeps them from writing Proposta for
  // an archive that is no longer shown.
  if (Dati && Dati != dati) Dati->TBArchivio.ImpostaEventi({});
  Dati = dati;
  if (Dati) {
    TEventiVista eventi;
    // TBArchivioBeforeInsert: a transaction, then the date and contest after the current draw.
    eventi.PrimaDiInserire = [this] {
      const std::string cartella = QDir::toNativeSeparators(Cartella).toStdString();
      // Proposta carries what the before-insert event computed over to the new-record event, which
      // applies it to the buffer.
      Proposta = TBArchivioBeforeInsert(Dati->DB, Dati->TBArchivio, cartella);
    };
    // TBArchivioNewRecord.
    eventi.NuovoRecord = [this] { TBArchivioNewRecord(Dati->TBArchivio, Proposta); };
    Dati->TBArchivio.ImpostaEventi(eventi);
  }
  const bool aperto = Aperto();
  Inserimento = InInserimento();
  // Example: with 1000 stored draws and an insertion in progress, there are 1001 rows, and the new
  // draw sits at row 1000.
  Righe = aperto ? Memorizzate(Dati) + (Inserimento ? 1 : 0) : 0;
  Versione = aperto ? Dati->DB.Versione() : 0;
  // The row under edit is remembered so that Allinea can repaint it once the edit ends.
  RigaModificata = aperto && InModifica() ? RigaCorrente() : -1;
  endResetModel();
  emit StatoCambiato();
}

void TModelloArchivio::ImpostaSolaLettura(bool solaLettura) {
  SolaLettura = solaLettura;
  emit StatoCambiato();
}

// --- Rows --------------------------------------------------------------------------------

bool TModelloArchivio::Aperto() const { return Dati && Dati->TBArchivio.Aperta(); }

bool TModelloArchivio::InInserimento() const {
  return Aperto() && Dati->TBArchivio.Stato() == TStatoVista::Inserimento;
}

bool TModelloArchivio::InModifica() const {
  if (!Aperto()) return false;
  const TStatoVista s = Dati->TBArchivio.Stato();
  return s == TStatoVista::Inserimento || s == TStatoVista::Modifica;
}

int TModelloArchivio::RigaCorrente() const {
  if (!Aperto()) return -1;
  // The new draw stands after the last one.
  if (InInserimento()) return Memorizzate(Dati);
  return Dati->TBArchivio.IndiceCorrente();
}

bool TModelloArchivio::RigaInModifica(int riga) const {
  return InModifica() && riga == RigaCorrente();
}

const TEstrazione& TModelloArchivio::Buffer() const {
  return Aperto() ? Dati->TBArchivio.Corrente() : kNessuna;
}

TEstrazione TModelloArchivio::Riga(int riga) const {
  if (!Aperto() || riga < 0) return {};
  // The row under edit shows the buffer, so values typed but not yet posted appear in the table.
  if (RigaInModifica(riga)) return Dati->TBArchivio.Corrente();
  const auto& estrazioni = Dati->DB.Estrazioni();
  return riga < static_cast<int>(estrazioni.size()) ? estrazioni[riga] : TEstrazione{};
}

int TModelloArchivio::rowCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : Righe;
}

int TModelloArchivio::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : kColonne;
}

QVariant TModelloArchivio::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid() || !checkIndex(indice)) return {};
  const int colonna = indice.column();
  if (ruolo == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole) return {};
  const int32_t valore = Riga(indice.row()).Campo(colonna);
  // A field without a value shows nothing.
  if (valore == 0) return ruolo == Qt::EditRole && colonna != kOrdinaleEstraz ? QVariant() : QVariant(QString());
  if (colonna == kOrdinaleEstraz) return QString::fromStdString(DataInTesto(valore));
  // In the edit role, numbers are handed out as integers and only the date as text.
  if (ruolo == Qt::EditRole) return valore;
  return QString::number(valore);
}

bool TModelloArchivio::setData(const QModelIndex& indice, const QVariant& valore, int ruolo) {
  if (ruolo != Qt::EditRole || SolaLettura || !indice.isValid() || !checkIndex(indice) ||
      !RigaInModifica(indice.row()))
    return false;
  const int colonna = indice.column();
  // A number handed over as an integer becomes its digits here, so an integer 0 is not empty text
  // and stays 0.
  const QString testo = valore.toString().trimmed();
  int32_t numero = 0;
  QString errore;
  if (colonna == kOrdinaleEstraz) {
    if (!testo.isEmpty()) {
      const auto data = TestoInData(testo.toStdString());
      if (data)
        numero = *data;
      else
        errore = QStringLiteral("La data \"%1\" non è valida: scriverla nella forma gg/mm/aaaa.").arg(testo);
    }
  } else if (!testo.isEmpty()) {
    bool ok = false;
    numero = testo.toInt(&ok);
    if (!ok)
      errore = QStringLiteral("\"%1\" non è un numero: il campo %2 vuole un numero.")
                   .arg(testo, QString::fromStdString(NomeCampo(colonna)));
  }
  // A box left as it was writes nothing; a value handed over as a number (a copied
  // table) is always checked, so a 0 there is refused like any value out of range.
  const bool scritto = valore.typeId() == QMetaType::QString;
  // When a stored draw has a wheel at 0 and its box is still empty, the typed value equals the
  // buffer and returns here. This keeps the "cannot stay empty" check below from refusing a field
  // nobody touched.
  if (errore.isEmpty() && scritto && numero == Buffer().Campo(colonna)) return true;
  // Only BA1 to VE5 are checked for range; the columns after VE5 may stay at 0.
  const bool regionale = colonna >= OrdinaleCampo(BA, 1) && colonna <= OrdinaleCampo(VE, 5);
  if (errore.isEmpty() && scritto && numero == 0 && regionale)
    errore = QStringLiteral("Il campo %1 non può restare vuoto: sono ammessi i valori da 1 a 90.")
                 .arg(QString::fromStdString(NomeCampo(colonna)));
  // A number typed out of range is refused in the words the rule uses for a whole draw,
  // as a copied table with it would be.
  if (errore.isEmpty() && scritto && regionale)
    errore = QString::fromStdString(NumeroFuoriIntervallo((colonna - OrdinaleCampo(BA, 1)) / 5, numero));
  if (errore.isEmpty()) {
    try {
      Dati->TBArchivio.ImpostaCampo(colonna, numero);
    } catch (const TErroreArchivio& e) {
      // Values that are not text skip the checks above and reach ImpostaCampo directly; if it
      // throws, its message becomes the refusal.
      errore = QString::fromUtf8(e.what());
    }
  }
  if (!errore.isEmpty()) {
    // Only the first refusal since AzzeraErrore is kept. A submit over every editor therefore
    // reports the first column that failed, not the last one.
    if (Errore.isEmpty()) {
      Errore = errore;
      ColonnaDellErrore = colonna;
    }
    return false;
  }
  emit dataChanged(indice, indice, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags TModelloArchivio::flags(const QModelIndex& indice) const {
  if (!indice.isValid() || !checkIndex(indice)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // Only the row under edit is editable, and never while the model is read-only.
  if (!SolaLettura && RigaInModifica(indice.row())) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TModelloArchivio::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  if (ruolo != Qt::DisplayRole) return {};
  if (orientamento == Qt::Horizontal) {
    if (sezione < 0 || sezione >= kColonne) return {};
    return QString::fromStdString(NomeCampo(sezione));
  }
  if (sezione < 0 || sezione >= Righe) return {};
  // The vertical header numbers rows from 1.
  return sezione + 1;
}

void TModelloArchivio::Allinea() {
  const bool aperto = Aperto();
  const bool inserimento = InInserimento();
  const int memorizzate = aperto ? Memorizzate(Dati) : 0;
  const uint64_t versione = aperto ? Dati->DB.Versione() : 0;
  const int modificata = aperto && InModifica() ? RigaCorrente() : -1;
  const int righe = memorizzate + (inserimento ? 1 : 0);
  // Example: with Righe 1001 and an insertion in progress, 1000 draws are stored. A post makes
  // that 1001 and changes the version, so the whole model is reset.
  if (versione != Versione || memorizzate != Righe - (Inserimento ? 1 : 0)) {
    // A post, a delete, a rollback or a reload: the rows are read again.
    beginResetModel();
    Righe = righe;
    Inserimento = inserimento;
    Versione = versione;
    RigaModificata = modificata;
    endResetModel();
  } else if (inserimento && !Inserimento) {
    beginInsertRows({}, memorizzate, memorizzate);
    Righe = righe;
    Inserimento = true;
    endInsertRows();
  } else if (!inserimento && Inserimento) {
    beginRemoveRows({}, memorizzate, memorizzate);
    Righe = righe;
    Inserimento = false;
    endRemoveRows();
  }
  // An edit that ended without a post shows the stored draw again.
  if (RigaModificata >= 0 && RigaModificata != modificata && RigaModificata < Righe)
    emit dataChanged(index(RigaModificata, 0), index(RigaModificata, kColonne - 1));
  RigaModificata = modificata;
  emit StatoCambiato();
}

// --- State --------------------------------------------------------------------------------

bool TModelloArchivio::Cambiata() const { return InModifica() && !(Buffer() == Iniziale); }

TModelloArchivio::TComandi TModelloArchivio::ComandiAbilitati() const {
  TComandi c;
  if (!Aperto() || SolaLettura) return c;
  const bool vuota = Memorizzate(Dati) == 0;
  const bool modifica = InModifica();
  const int riga = RigaCorrente();
  // A row of -1 disables every move. Row 0 disables Inizio and Prec, and row Righe-1 disables Succ
  // and Fine, which is always where a new draw stands.
  const bool inizio = riga <= 0;
  const bool fine = riga < 0 || riga >= Righe - 1;
  c.Inizio = c.Prec = !inizio;
  c.Succ = c.Fine = !fine;
  c.Nuovo = true;
  // Modifica needs a stored draw and no edit in progress. Elimina needs only a stored draw.
  c.Modifica = !modifica && !vuota;
  c.Conferma = c.Annulla = modifica;
  c.Elimina = !vuota;
  c.Ricarica = true;
  return c;
}

void TModelloArchivio::AzzeraErrore() {
  Errore.clear();
  ColonnaDellErrore = -1;
}

TProvenienza TModelloArchivio::Provenienza() const {
  // The official file has early draws without some wheels: correcting one of them must
  // not require wheels that were never drawn. Anything typed anew is whole.
  if (Dati->TBArchivio.Stato() == TStatoVista::Modifica &&
      !ControllaEstrazione(Iniziale, TProvenienza::Manuale).empty() &&
      ControllaEstrazione(Iniziale, TProvenienza::Importazione).empty())
    return TProvenienza::Importazione;
  return TProvenienza::Manuale;
}

QString TModelloArchivio::Controlla() const {
  if (!InModifica()) return {};
  return QString::fromStdString(ControllaEstrazione(Buffer(), Provenienza()));
}

int TModelloArchivio::ColonnaDaCorreggere() const {
  if (!InModifica()) return -1;
  const TEstrazione& e = Buffer();
  // A date outside the admitted range is reported before any wheel.
  if (e.ESTRAZ < PrimaDataAmmessa() || e.ESTRAZ > UltimaDataAmmessa()) return kOrdinaleEstraz;
  const bool manuale = Provenienza() == TProvenienza::Manuale;
  for (int r = 0; r < kNumeroRuote; ++r) {
    const TStatoRuota stato = StatoRuota(e, r);
    if (stato == TStatoRuota::Completa) continue;
    if (stato == TStatoRuota::Vuota) {
      // An empty wheel is flagged only for a draw typed by hand, and never NZ. Wheels left empty
      // in imported draws are passed over.
      if (manuale && r != NZ) return OrdinaleCampo(r, 1);
      continue;
    }
    // The first number missing, out of range or repeated.
    for (int p = 1; p <= 5; ++p) {
      const int n = e.Numero(r, p);
      bool ripetuto = false;
      // Each number is compared only with the positions before it, so for 12, 40, 12 the third
      // position is flagged.
      for (int q = 1; q < p; ++q) ripetuto = ripetuto || e.Numero(r, q) == n;
      if (n < 1 || n > 90 || ripetuto) return OrdinaleCampo(r, p);
    }
  }
  // When nothing is found, BA1 is returned as the field to focus.
  return OrdinaleCampo(BA, 1);
}

// --- Commands -----------------------------------------------------------------------------

void TModelloArchivio::Esegui(const std::function<void()>& comando) {
  if (!Aperto()) throw TErroreArchivio("L'archivio non è aperto.");
  try {
    comando();
  } catch (...) {
    // Allinea runs before the exception goes on, so rows and signals match whatever the failed
    // command had already changed.
    Allinea();
    throw;
  }
  Allinea();
}

void TModelloArchivio::Libera() {
  if (!InModifica()) return;
  // An unchanged insertion or edit is dropped silently; a changed one stops the command before the
  // cursor moves.
  if (Cambiata())
    throw TErroreArchivio(
        "L'estrazione in corso va prima confermata (\"Conferma\") o annullata (\"Annulla\").");
  Dati->TBArchivio.AnnullaModifiche();
}

void TModelloArchivio::Primo() {
  Esegui([this] {
    Libera();
    Dati->TBArchivio.Primo();
  });
}

void TModelloArchivio::Precedente() {
  Esegui([this] {
    Libera();
    Dati->TBArchivio.Precedente();
  });
}

void TModelloArchivio::Successivo() {
  Esegui([this] {
    Libera();
    Dati->TBArchivio.Successivo();
  });
}

void TModelloArchivio::Ultimo() {
  Esegui([this] {
    Libera();
    Dati->TBArchivio.Ultimo();
  });
}

void TModelloArchivio::Nuovo() {
  Esegui([this] {
    Libera();
    Dati->TBArchivio.Aggiungi();
    // Iniziale is taken after Aggiungi, so it includes the proposed date and contest. Cambiata is
    // then true only once the player changes something.
    Iniziale = Buffer();
  });
}

void TModelloArchivio::Modifica() {
  Esegui([this] {
    if (InModifica()) return;
    Dati->TBArchivio.Modifica();
    Iniziale = Buffer();
  });
}

void TModelloArchivio::Registra() {
  Esegui([this] {
    if (!InModifica()) return;
    // An edit that changed nothing has nothing to post.
    if (!InInserimento() && !Cambiata()) {
      Dati->TBArchivio.AnnullaModifiche();
      return;
    }
    // The rule is checked before posting. TErroreRegola lets the caller tell a refused draw from
    // other failures and ask ColonnaDaCorreggere which field to focus.
    const QString difetto = Controlla();
    if (!difetto.isEmpty()) throw TErroreRegola(difetto.toStdString());
    Dati->TBArchivio.Registra();
  });
}

void TModelloArchivio::Annulla() {
  Esegui([this] {
    if (InModifica()) Dati->TBArchivio.AnnullaModifiche();
  });
}

void TModelloArchivio::Elimina() {
  Esegui([this] { Dati->TBArchivio.Elimina(); });
}

void TModelloArchivio::Ricarica() {
  Esegui([this] {
    Libera();
    Dati->TBArchivio.Ricarica();
  });
}

void TModelloArchivio::ConfermaTransazione() {
  Esegui([this] {
    // Nothing happens when no transaction is open, so the call can safely follow any post.
    if (Dati->DB.InTransazione()) Dati->DB.ConfermaTransazione();
  });
}

void TModelloArchivio::AnnullaTransazione() {
  Esegui([this] {
    if (Dati->DB.InTransazione()) Dati->DB.AnnullaTransazione();
  });
}
