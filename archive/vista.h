// The cursors over the archive, and the opening sequence that sets them up at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/archivio.h"

enum class TStatoVista { Chiusa, Consultazione, Modifica, Inserimento };

// The view's events, each optional. PrimaDiInserire runs while the view still stands on
// the current record (an exception aborts the insertion); NuovoRecord runs on the empty
// buffer and may assign fields; the last two run after a successful post / delete.
struct TEventiVista {
  std::function<void()> PrimaDiInserire;
  std::function<void()> NuovoRecord;
  std::function<void()> DopoRegistrazione;
  std::function<void()> DopoEliminazione;
};

// A cursor over the archive in date order (the three views are instances of it).
// It always stands on a record while the view is not empty: moving past either end only
// sets the flag (like the data framework: Primo sets InizioFile, Ultimo sets FineFile).
// Copies share one cursor. Moving, or switching the filter, while a record is being
// edited posts it first when it was changed, else cancels it.
// After another view changed the archive, the cursor finds its record again by date
// (the next later one when it was removed).
class TVistaArchivio {
 public:
  using TFiltro = std::function<bool(const TEstrazione&)>;
  using TSegnalibro = int;  // opaque

  // intervalloNumeri: BA1..VE5 refuse values outside 1..90 on assignment, and a new draw
  // is posted only whole (TProvenienza::Manuale): the view of typing and pasting.
  explicit TVistaArchivio(TArchivio& archivio, bool intervalloNumeri = false);

  void Apri();     // positions on the first record
  void Chiudi();
  bool Aperta() const;

  // The filter is evaluated per record; only accepted records are visited.
  void ImpostaFiltro(TFiltro filtro);
  void AttivaFiltro(bool attivo);   // switching it on re-evaluates it over the archive
  bool FiltroAttivo() const;

  void Primo();
  void Ultimo();
  void Successivo();   // past the last record: FineFile() true
  void Precedente();   // before the first: InizioFile() true
  bool FineFile() const;
  bool InizioFile() const;
  bool Vuota() const;
  int NumeroRecord() const;   // records the view can visit

  bool TrovaChiave(TData data);               // exact lookup; not found: cursor unchanged
  // First record not earlier than data; when every record is earlier: the last one,
  // with FineFile() true.
  void TrovaVicino(TData data);
  void TrovaVicino(const std::string& testo); // same, date as "dd/MM/yyyy"; bad text: TErroreArchivio
  bool Localizza(TData data);                 // locate on ESTRAZ

  // The current record's date; going back to a record no longer visible: TErroreArchivio.
  TSegnalibro Segnalibro() const;
  void VaiASegnalibro(TSegnalibro segnalibro);

  // The record in the edit buffer while editing; an all-zero record on an empty view.
  const TEstrazione& Corrente() const;
  int IndiceCorrente() const;                 // index in TArchivio::Estrazioni(), -1 on none

  int32_t CampoIntero(int ordinale) const;
  TData CampoData(int ordinale) const;
  std::string CampoTesto(int ordinale) const; // dates as "dd/MM/yyyy", numbers in decimal, 0 -> ""
  int32_t CampoIntero(const std::string& nome) const;  // case-insensitive name

  TStatoVista Stato() const;
  void Aggiungi();                  // append: empty buffer, Inserimento
  void Modifica();                  // edit the current record
  void ImpostaCampo(int ordinale, int32_t valore);  // TErroreIntervallo, state unchanged
  void ImpostaCampo(const std::string& nome, int32_t valore);
  void Registra();                  // post; on failure the buffer stays and the user can retry
  void AnnullaModifiche();          // cancel
  void Elimina();                   // delete the current record
  void Ricarica();                  // refresh from the archive (re-evaluates the filter)
  void ImpostaEventi(TEventiVista eventi);

 private:
  void Prepara();           // open check, pending edit concluded, position refreshed
  void ConcludiModifica();  // post when changed, else cancel
  struct TImpl;
  std::shared_ptr<TImpl> Impl;
};

// The opening sequence of start-up: the three views opened and positioned, the list of
// selectable draws built through the filter of TBEstratti ("CONCORSO - dd/MM/yyyy").
struct TDatiArchivio {
  TArchivio DB;
  TVistaArchivio TBEstratti{DB};
  TVistaArchivio TBArchivio{DB, true};
  TVistaArchivio TBRicerca{DB};
  std::vector<std::string> ElencoEstrazioni;
};
// Steps 1..8; filtro may be empty (accept all). Returns the entries for the draw chooser
// (ElencoEstrazioni reversed, newest first).
std::vector<std::string> ApriArchivio(TDatiArchivio& dati, const std::string& cartella,
                                      const std::string& password,
                                      TVistaArchivio::TFiltro filtro);
// "CONCORSO - dd/MM/yyyy".
std::string VoceElenco(const TEstrazione& estrazione);
