/*
 * Implements a cursor over the archive's in-memory list of draws. TImpl holds the position, the
 * indices the filter accepts and an edit buffer, and ties itself to the archive's session and
 * version numbers. Navigation goes through Prepara, which requires an open view, concludes any
 * pending edit and finds the current record again by date when the archive version has moved. An
 * edit runs Aggiungi or Modifica, then ImpostaCampo, then Registra or AnnullaModifiche; Registra
 * writes through the archive and repositions on the saved date. ApriArchivio reopens the database
 * and the three views in a fixed order and builds the list of draws.
 */
#include "archive/vista.h"

#include <algorithm>

#include "archive/archiviosql.h"
#include "archive/regola.h"

namespace {
// Corrente returns this when there is no record, so it always has a reference to give.
const TEstrazione kEstrazioneVuota{};
}

struct TVistaArchivio::TImpl {
  TArchivio* Archivio;
  bool Intervallo;
  bool Aperta = false;
  // Taken from the archive at Apri. Once the archive's session differs, Valida fails and the view
  // reads as closed until Apri runs again.
  uint64_t Sessione = 0;
  TFiltro Filtro;
  bool FiltroAttivo = false;
  std::vector<int> Accettati;  // archive indices the filter accepts, in date order
  uint64_t Versione = 0;       // archive version that Pos and Accettati refer to
  int Pos = 0;                 // among the visible records
  TData Chiave = 0;            // date of the current record, to find it after a change
  bool Eof = true, Bof = true;
  TStatoVista Stato = TStatoVista::Consultazione;
  TEstrazione Buffer;
  TData ChiaveOriginale = 0;  // date of the record being edited
  bool Modificato = false;
  TEventiVista Eventi;

  TImpl(TArchivio& a, bool intervallo) : Archivio(&a), Intervallo(intervallo) {}

  const std::vector<TEstrazione>& Tutte() const { return Archivio->Impl->Estrazioni; }
  bool Valida() const {
    return Aperta && Archivio->Impl->Db && Sessione == Archivio->Impl->Sessione;
  }
  // A filter that is active but empty behaves as no filter.
  bool Filtrata() const { return FiltroAttivo && static_cast<bool>(Filtro); }
  int Conta() const {
    return Filtrata() ? static_cast<int>(Accettati.size()) : static_cast<int>(Tutte().size());
  }
  // Positions index Accettati only when filtered. Otherwise a position is the archive index
  // itself.
  int Indice(int pos) const { return Filtrata() ? Accettati[pos] : pos; }
  TData DataIn(int pos) const { return Tutte()[Indice(pos)].ESTRAZ; }
  bool Attuale() const { return Versione == Archivio->Impl->Versione; }

  // First visible position whose date is not earlier than data.
  int PosVicina(TData data) const {
    // Unfiltered, it asks the archive. Filtered, it binary-searches Accettati, which relies on the
    // indices being in date order.
    if (!Filtrata()) return Archivio->IndiceVicino(data);
    const auto& v = Tutte();
    return static_cast<int>(std::lower_bound(Accettati.begin(), Accettati.end(), data,
                                             [&](int i, TData d) { return v[i].ESTRAZ < d; }) -
                            Accettati.begin());
  }

  // Scans the whole archive, then stamps Versione so that Attuale holds until the archive changes.
  void Valuta() {
    if (Filtrata()) {
      std::vector<int> accettati;
      const auto& v = Tutte();
      accettati.reserve(v.size());
      for (int i = 0; i < static_cast<int>(v.size()); ++i)
        if (Filtro(v[i])) accettati.push_back(i);
      Accettati = std::move(accettati);
    } else {
      Accettati.clear();
    }
    Versione = Archivio->Impl->Versione;
  }

  void VaiA(int pos) {
    Pos = pos;
    Chiave = DataIn(pos);
  }

  // Stands on the record with date chiave, else the next later one, else the last.
  void Riposiziona(TData chiave) {
    if (!Attuale()) Valuta();
    const int n = Conta();
    if (n == 0) {
      Pos = 0;
      Chiave = 0;
      Eof = Bof = true;
      return;
    }
    // PosVicina returns n when every date is earlier, so it is clamped to the last position. With
    // dates 1, 5 and 9, a chiave of 10 gives 3, then position 2.
    VaiA(std::min(PosVicina(chiave), n - 1));
  }

  void Sincronizza() {
    // The current record is searched again only when the archive has changed since the last
    // evaluation.
    if (!Attuale()) Riposiziona(Chiave);
  }

  void VerificaAperta() const {
    if (!Valida()) throw TErroreArchivio("La vista dell'archivio non è aperta.");
  }

  int IndiceAttuale() const {
    if (!Valida()) return -1;
    // Reads without updating the cache, so const callers can use it.
    if (Attuale()) return Conta() ? Indice(Pos) : -1;
    // The archive changed under this view: find the record without touching the cache.
    const auto& v = Tutte();
    if (v.empty()) return -1;
    // Uses the archive's unfiltered date lookup, clamped to the last draw.
    return std::min(Archivio->IndiceVicino(Chiave), static_cast<int>(v.size()) - 1);
  }
};

namespace {
bool InModifica(TStatoVista s) {
  return s == TStatoVista::Modifica || s == TStatoVista::Inserimento;
}
}  // namespace

TVistaArchivio::TVistaArchivio(TArchivio& archivio, bool intervalloNumeri)
    : Impl(std::make_shared<TImpl>(archivio, intervalloNumeri)) {}

void TVistaArchivio::Apri() {
  TImpl& v = *Impl;
  // Opening a view that is already valid does nothing and keeps its position.
  if (v.Valida()) return;
  if (!v.Archivio->Connesso()) throw TErroreArchivio("L'archivio non è aperto.");
  v.Aperta = true;
  v.Sessione = v.Archivio->Impl->Sessione;
  v.Stato = TStatoVista::Consultazione;
  // The filter is evaluated before Primo, so the Sincronizza inside Prepara finds the version
  // current.
  v.Valuta();
  Primo();
}

void TVistaArchivio::Chiudi() {
  TImpl& v = *Impl;
  v.Aperta = false;
  v.Stato = TStatoVista::Consultazione;
  v.Modificato = false;
  v.Accettati.clear();
  v.Eof = v.Bof = true;
}

bool TVistaArchivio::Aperta() const { return Impl->Valida(); }

void TVistaArchivio::ImpostaFiltro(TFiltro filtro) {
  TImpl& v = *Impl;
  // A pending edit is saved or dropped before the filter changes, because positions and Accettati
  // are about to change.
  if (v.Valida() && InModifica(v.Stato)) ConcludiModifica();
  v.Filtro = std::move(filtro);
  // While the filter is inactive, it is only stored; AttivaFiltro evaluates it later.
  if (v.Valida() && v.FiltroAttivo) {
    v.Valuta();
    Primo();
  }
}

void TVistaArchivio::AttivaFiltro(bool attivo) {
  TImpl& v = *Impl;
  // Turning off a filter that is already off does nothing. Turning one on always evaluates it
  // again and goes to the first record.
  if (!attivo && !v.FiltroAttivo) return;
  if (v.Valida() && InModifica(v.Stato)) ConcludiModifica();
  v.FiltroAttivo = attivo;
  if (v.Valida()) {
    v.Valuta();
    Primo();
  }
}

bool TVistaArchivio::FiltroAttivo() const { return Impl->FiltroAttivo; }

void TVistaArchivio::Primo() {
  Prepara();
  TImpl& v = *Impl;
  const int n = v.Conta();
  if (n) v.VaiA(0);
  // Bof is set even when a record is current. Eof is set only for an empty view.
  v.Bof = true;
  v.Eof = n == 0;
}

void TVistaArchivio::Ultimo() {
  Prepara();
  TImpl& v = *Impl;
  const int n = v.Conta();
  if (n) v.VaiA(n - 1);
  // Eof is set while the last record is current.
  v.Eof = true;
  v.Bof = n == 0;
}

void TVistaArchivio::Successivo() {
  Prepara();
  TImpl& v = *Impl;
  // At the last record, the position stays and Eof is set, so Corrente still returns that record.
  if (v.Pos + 1 < v.Conta()) {
    v.VaiA(v.Pos + 1);
    v.Bof = v.Eof = false;
  } else {
    v.Bof = v.Conta() == 0;
    v.Eof = true;
  }
}

void TVistaArchivio::Precedente() {
  Prepara();
  TImpl& v = *Impl;
  if (v.Pos > 0 && v.Conta() > 0) {
    v.VaiA(v.Pos - 1);
    v.Bof = v.Eof = false;
  } else {
    v.Eof = v.Conta() == 0;
    v.Bof = true;
  }
}

bool TVistaArchivio::FineFile() const { return !Impl->Valida() || Impl->Eof; }
bool TVistaArchivio::InizioFile() const { return !Impl->Valida() || Impl->Bof; }
bool TVistaArchivio::Vuota() const { return NumeroRecord() == 0; }

int TVistaArchivio::NumeroRecord() const {
  const TImpl& v = *Impl;
  if (!v.Valida()) return 0;
  // When current, it uses the cached count; when unfiltered, the archive size. Otherwise the
  // filter runs over every draw, leaving the cache alone.
  if (v.Attuale() || !v.Filtrata()) {
    return v.Attuale() ? v.Conta() : static_cast<int>(v.Tutte().size());
  }
  int n = 0;
  for (const TEstrazione& e : v.Tutte()) n += v.Filtro(e) ? 1 : 0;
  return n;
}

bool TVistaArchivio::TrovaChiave(TData data) {
  Prepara();
  TImpl& v = *Impl;
  const int p = v.PosVicina(data);
  // PosVicina finds the first date not earlier, so only an exact match moves the cursor.
  if (p >= v.Conta() || v.DataIn(p) != data) return false;
  v.VaiA(p);
  v.Eof = v.Bof = false;
  return true;
}

void TVistaArchivio::TrovaVicino(TData data) {
  Prepara();
  TImpl& v = *Impl;
  const int n = v.Conta();
  if (n == 0) {
    v.Eof = v.Bof = true;
    return;
  }
  const int p = v.PosVicina(data);
  v.VaiA(std::min(p, n - 1));
  v.Bof = false;
  // Eof is set when every visible date is earlier than data, while the cursor stands on the last
  // record.
  v.Eof = p >= n;
}

void TVistaArchivio::TrovaVicino(const std::string& testo) {
  const auto data = TestoInData(testo);
  if (!data) throw TErroreArchivio("\"" + testo + "\" non è una data valida (gg/mm/aaaa).");
  TrovaVicino(*data);
}

bool TVistaArchivio::Localizza(TData data) { return TrovaChiave(data); }

TVistaArchivio::TSegnalibro TVistaArchivio::Segnalibro() const {
  const int i = Impl->IndiceAttuale();
  // A bookmark is the current record's date, and 0 when there is none.
  return i < 0 ? 0 : Impl->Tutte()[i].ESTRAZ;
}

void TVistaArchivio::VaiASegnalibro(TSegnalibro segnalibro) {
  if (!TrovaChiave(segnalibro))
    throw TErroreArchivio("L'estrazione del segnalibro non è più nella vista dell'archivio.");
}

const TEstrazione& TVistaArchivio::Corrente() const {
  const TImpl& v = *Impl;
  // During an edit, Corrente returns the buffer instead of the stored draw.
  if (v.Valida() && InModifica(v.Stato)) return v.Buffer;
  const int i = v.IndiceAttuale();
  return i < 0 ? kEstrazioneVuota : v.Tutte()[i];
}

int TVistaArchivio::IndiceCorrente() const {
  const TImpl& v = *Impl;
  // A new record has no archive index until it is stored.
  if (v.Valida() && v.Stato == TStatoVista::Inserimento) return -1;
  if (v.Valida() && v.Stato == TStatoVista::Modifica)
    return v.Archivio->IndiceDi(v.ChiaveOriginale);
  return v.IndiceAttuale();
}

namespace {
void VerificaOrdinale(int ordinale) {
  if (ordinale < 0 || ordinale >= kNumeroCampi)
    throw TErroreArchivio("Campo inesistente: ordinale " + std::to_string(ordinale) + ".");
}

int OrdinaleValido(const std::string& nome) {
  const int k = OrdinaleDaNome(nome);
  if (k < 0) throw TErroreArchivio("Campo inesistente: " + nome + ".");
  return k;
}
}  // namespace

int32_t TVistaArchivio::CampoIntero(int ordinale) const {
  VerificaOrdinale(ordinale);
  return Corrente().Campo(ordinale);
}

TData TVistaArchivio::CampoData(int ordinale) const {
  VerificaOrdinale(ordinale);
  if (ordinale != kOrdinaleEstraz)
    throw TErroreArchivio("Il campo " + NomeCampo(ordinale) + " non è una data.");
  return Corrente().ESTRAZ;
}

std::string TVistaArchivio::CampoTesto(int ordinale) const {
  const int32_t valore = CampoIntero(ordinale);
  if (valore == 0) return {};
  // A zero value reads as empty text. The date field is formatted as a date.
  return ordinale == kOrdinaleEstraz ? DataInTesto(valore) : std::to_string(valore);
}

int32_t TVistaArchivio::CampoIntero(const std::string& nome) const {
  return CampoIntero(OrdinaleValido(nome));
}

TStatoVista TVistaArchivio::Stato() const {
  return Impl->Valida() ? Impl->Stato : TStatoVista::Chiusa;
}

void TVistaArchivio::Aggiungi() {
  Prepara();
  TImpl& v = *Impl;
  // Runs after Prepara has concluded any earlier edit, and before the buffer is cleared.
  if (v.Eventi.PrimaDiInserire) v.Eventi.PrimaDiInserire();
  v.Buffer = TEstrazione{};
  v.Stato = TStatoVista::Inserimento;
  if (v.Eventi.NuovoRecord) v.Eventi.NuovoRecord();
  // Modificato is cleared after NuovoRecord, so values that event sets by itself do not make
  // ConcludiModifica save the record.
  v.Modificato = false;
}

void TVistaArchivio::Modifica() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  // If an edit is already under way, it and its buffer are kept.
  if (InModifica(v.Stato)) return;
  v.Sincronizza();
  if (v.Conta() == 0) throw TErroreArchivio("Non c'è alcuna estrazione da modificare.");
  v.Buffer = v.Tutte()[v.Indice(v.Pos)];
  // The original date is kept because the edit may change ESTRAZ, the key used to find the stored
  // draw.
  v.ChiaveOriginale = v.Buffer.ESTRAZ;
  v.Stato = TStatoVista::Modifica;
  v.Modificato = false;
}

void TVistaArchivio::ImpostaCampo(int ordinale, int32_t valore) {
  TImpl& v = *Impl;
  v.VerificaAperta();
  VerificaOrdinale(ordinale);
  if (!InModifica(v.Stato))
    throw TErroreArchivio("L'estrazione non è in modifica: premere \"Modifica\" o \"Nuovo\".");
  if (ordinale == kOrdinaleId)
    throw TErroreArchivio("Il campo ID è gestito dall'archivio e non si può modificare.");
  const int ultimoRegionale = OrdinaleCampo(VE, 5);
  // Ordinals 2 up to the last regional number are wheel numbers (Numeri[ordinale - 2]). Only the
  // ranged view limits them to 1..90, and later fields are not range-checked here.
  if (v.Intervallo && ordinale >= 2 && ordinale <= ultimoRegionale && (valore < 1 || valore > 90))
    throw TErroreIntervallo("Il valore " + std::to_string(valore) + " non è valido per il campo " +
                            NomeCampo(ordinale) + ": sono ammessi i valori da 1 a 90.");
  // Fields other than the date are stored as int16_t, so values must fit that range.
  if (ordinale != kOrdinaleEstraz && (valore < INT16_MIN || valore > INT16_MAX))
    throw TErroreIntervallo("Il valore " + std::to_string(valore) + " non è valido per il campo " +
                            NomeCampo(ordinale) + ": sono ammessi i valori da -32768 a 32767.");
  if (ordinale == kOrdinaleEstraz)
    v.Buffer.ESTRAZ = valore;
  else if (ordinale == kOrdinaleConcorso)
    v.Buffer.CONCORSO = static_cast<int16_t>(valore);
  else
    v.Buffer.Numeri[ordinale - 2] = static_cast<int16_t>(valore);
  v.Modificato = true;
}

void TVistaArchivio::ImpostaCampo(const std::string& nome, int32_t valore) {
  ImpostaCampo(OrdinaleValido(nome), valore);
}

void TVistaArchivio::Registra() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  if (!InModifica(v.Stato)) return;
  // On failure the archive throws before anything changes: state and buffer stay for a retry.
  if (v.Stato == TStatoVista::Inserimento) {
    // The ranged view is the one the player types and pastes into: a new draw there is
    // whole. Editing a stored draw keeps the import's form (old draws lack whole wheels).
    if (v.Intervallo)
      if (const std::string difetto = ControllaEstrazione(v.Buffer, TProvenienza::Manuale);
          !difetto.empty())
        throw TErroreArchivio(difetto);
    v.Archivio->Inserisci(v.Buffer);
  } else {
    const int i = v.Archivio->IndiceDi(v.ChiaveOriginale);
    if (i < 0)
      throw TErroreArchivio("L'estrazione del " + DataInTesto(v.ChiaveOriginale) +
                            " non è più nell'archivio.");
    v.Archivio->Sostituisci(i, v.Buffer);
  }
  v.Stato = TStatoVista::Consultazione;
  v.Modificato = false;
  // Repositions on the saved date, which may differ from the original. If the filter rejects the
  // record, the cursor lands on the next later visible one, or on the last.
  v.Riposiziona(v.Buffer.ESTRAZ);
  v.Eof = v.Bof = false;
  if (v.Eventi.DopoRegistrazione) v.Eventi.DopoRegistrazione();
}

void TVistaArchivio::AnnullaModifiche() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  v.Stato = TStatoVista::Consultazione;
  v.Modificato = false;
  v.Sincronizza();
}

void TVistaArchivio::Elimina() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  if (v.Stato == TStatoVista::Inserimento) {
    AnnullaModifiche();
    return;
  }
  // Deleting while editing drops the edit and deletes the record as stored.
  if (v.Stato == TStatoVista::Modifica) AnnullaModifiche();
  v.Sincronizza();
  if (v.Conta() == 0) throw TErroreArchivio("Non c'è alcuna estrazione da eliminare.");
  // The date is taken before removal, so Riposiziona lands on the record that followed, or on the
  // last.
  const TData chiave = v.DataIn(v.Pos);
  v.Archivio->Rimuovi(v.Indice(v.Pos));
  v.Riposiziona(chiave);
  if (v.Conta()) v.Eof = v.Bof = false;
  if (v.Eventi.DopoEliminazione) v.Eventi.DopoEliminazione();
}

void TVistaArchivio::Ricarica() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  if (InModifica(v.Stato)) ConcludiModifica();
  v.Versione = 0;  // re-evaluate the filter even when the archive did not change
  v.Riposiziona(v.Chiave);
}

void TVistaArchivio::Prepara() {
  TImpl& v = *Impl;
  v.VerificaAperta();
  // Any edit state is concluded here before moving.
  if (v.Stato != TStatoVista::Consultazione) ConcludiModifica();
  v.Sincronizza();
}

void TVistaArchivio::ConcludiModifica() {
  // Saves only when a field was set. Registra may throw, and the edit state then stays.
  if (Impl->Modificato)
    Registra();
  else
    AnnullaModifiche();
}

void TVistaArchivio::ImpostaEventi(TEventiVista eventi) { Impl->Eventi = std::move(eventi); }

// ---------------------------------------------------------------------------------------
// Opening sequence

std::string VoceElenco(const TEstrazione& estrazione) {
  // Example: contest 12 gives "12 - " followed by the date in DataInTesto's form.
  return std::to_string(estrazione.CONCORSO) + " - " + DataInTesto(estrazione.ESTRAZ);
}

std::vector<std::string> ApriArchivio(TDatiArchivio& dati, const std::string& cartella,
                                      const std::string& password, TVistaArchivio::TFiltro filtro) {
  dati.ElencoEstrazioni.clear();
  // The views are closed before the database is closed and opened again. Each view then binds to
  // the new session on Apri.
  dati.TBEstratti.Chiudi();
  dati.TBArchivio.Chiudi();
  dati.TBRicerca.Chiudi();
  if (dati.DB.Connesso()) dati.DB.Chiudi();
  dati.DB.Apri(cartella, password);

  dati.TBRicerca.Apri();
  dati.TBRicerca.Primo();
  dati.TBArchivio.Apri();
  // TBArchivio starts on the last draw, TBRicerca on the first.
  dati.TBArchivio.Ultimo();

  // The filter is set and activated while the view is closed, so Apri evaluates it just once.
  dati.TBEstratti.ImpostaFiltro(std::move(filtro));
  dati.TBEstratti.AttivaFiltro(true);
  dati.TBEstratti.Apri();
  dati.TBEstratti.Primo();
  // Reserves for the filtered count, which is the number of entries the loop adds.
  dati.ElencoEstrazioni.reserve(dati.TBEstratti.NumeroRecord());
  while (!dati.TBEstratti.FineFile()) {
    dati.ElencoEstrazioni.push_back(VoceElenco(dati.TBEstratti.Corrente()));
    dati.TBEstratti.Successivo();
  }
  // The caller gets the list in reverse date order, while ElencoEstrazioni keeps date order.
  return {dati.ElencoEstrazioni.rbegin(), dati.ElencoEstrazioni.rend()};
}
