// The encrypted store: layout, protection, opening errors, transactions, write failures.
#include "archive/vista.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "guasto.h"
#include "supporto.h"

namespace {

namespace fs = std::filesystem;

// Builds the path of the archive file by joining the folder with kNomeFileArchivio, so tests can
// read, corrupt or replace that file directly.
std::string FileArchivio(const std::string& cartella) {
  return (fs::path(cartella) / kNomeFileArchivio).string();
}

// Three draws dated 2, 4 and 5 January 2024, contests 1 to 3, with disjoint numbers, so counts,
// date order and single values can each be checked after an operation.
std::vector<TEstrazione> Tre() {
  return {Estrazione(2024, 1, 2, 1, {1, 2, 3, 4, 5}), Estrazione(2024, 1, 4, 2, {6, 7, 8, 9, 10}),
          Estrazione(2024, 1, 5, 3, {11, 12, 13, 14, 15})};
}

// Runs azione and returns the text of any TErroreArchivio it throws, or a fixed marker when
// nothing is thrown; other exception types pass through and fail the test.
std::string Messaggio(const std::function<void()>& azione) {
  try {
    azione();
  } catch (const TErroreArchivio& e) {
    return e.what();
  }
  return "(nessun errore)";
}

// Reads the first 16 bytes raw: a plain SQLite database begins with its 15-character format
// string, so a mismatch shows the header is not stored in clear.
TEST(Archivio, IlFileECifratoEIlPlainSqliteNonLoLegge) {
  const std::string cartella = CreaArchivio(Tre());
  std::ifstream file(FileArchivio(cartella), std::ios::binary);
  char intestazione[16] = {};
  file.read(intestazione, sizeof intestazione);
  EXPECT_NE(std::string(intestazione, 15), "SQLite format 3");

  sqlite3* db = nullptr;
  // The open itself succeeds because SQLite reads nothing yet; without a key the failure must come
  // at the first query, as SQLITE_NOTADB.
  ASSERT_EQ(sqlite3_open_v2(FileArchivio(cartella).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "SELECT COUNT(*) FROM ESTRATTI", nullptr, nullptr, nullptr),
            SQLITE_NOTADB);
  sqlite3_close(db);
}

TEST(Archivio, TabellaCampiNellOrdineDelFormatoEIndiceSullaData) {
  const std::string cartella = CreaArchivio(Tre());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(FileArchivio(cartella).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  const std::string password = PasswordArchivio();
  sqlite3_key(db, password.data(), static_cast<int>(password.size()));
  std::vector<std::string> colonne;
  // table_info returns one row per column, with the name in column 1 and the declared type in
  // column 2; the callback stores "name type" in declaration order.
  sqlite3_exec(
      db, "PRAGMA table_info(ESTRATTI)",
      [](void* c, int, char** valori, char**) {
        static_cast<std::vector<std::string>*>(c)->push_back(std::string(valori[1]) + " " +
                                                             valori[2]);
        return 0;
      },
      &colonne, nullptr);
  ASSERT_EQ(colonne.size(), static_cast<size_t>(kNumeroCampi));
  // Only the text before the first space, the name, is compared with the field order of the
  // format; the last column is then checked whole, name and type.
  for (int k = 0; k < kNumeroCampi; ++k)
    EXPECT_EQ(colonne[k].substr(0, colonne[k].find(' ')), NomeCampo(k));
  EXPECT_EQ(colonne.back(), "ID INTEGER");
  std::vector<std::string> indice;
  // index_info on the index estrazi yields one row per indexed column, with its name in column 2,
  // so the expected list means the index covers the date column alone.
  sqlite3_exec(
      db, "PRAGMA index_info(estrazi)",
      [](void* c, int, char** valori, char**) {
        static_cast<std::vector<std::string>*>(c)->push_back(valori[2]);
        return 0;
      },
      &indice, nullptr);
  EXPECT_EQ(indice, std::vector<std::string>{"ESTRAZ"});
  sqlite3_close(db);
}

TEST(Archivio, ErroriDiAperturaInItalianoEArchivioChiuso) {
  const std::string mancante = NuovaCartellaTemporanea();
  const std::string buona = CreaArchivio(Tre());
  const std::string danneggiata = CreaArchivio(Tre());
  {
    // Overwrites 3000 bytes from offset 100, so the file still exists but can no longer be read as
    // an archive.
    std::fstream file(FileArchivio(danneggiata), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    const std::string rumore(3000, '\x5a');
    file.write(rumore.data(), static_cast<std::streamsize>(rumore.size()));
  }
  const std::string nonArchivio = NuovaCartellaTemporanea();
  // Plain text in place of the archive must be reported as damaged, like the corrupted file, and
  // not as a wrong password.
  std::ofstream(FileArchivio(nonArchivio)) << "non sono un archivio";

  struct TCaso {
    std::string Cartella, Password, Atteso;
  } casi[] = {
      {mancante, PasswordArchivio(), "Archivio non trovato nella cartella " + mancante},
      {buona, "sbagliata", "password dell'archivio è errata"},
      {danneggiata, PasswordArchivio(), "danneggiato"},
      {nonArchivio, PasswordArchivio(), "danneggiato"},
      {buona, "", "password dell'archivio non può essere vuota"},
  };
  // Each case uses a fresh TArchivio: after a failed open it must not be connected, and the
  // message must never contain the real password.
  for (const TCaso& c : casi) {
    TArchivio archivio;
    const std::string m = Messaggio([&] { archivio.Apri(c.Cartella, c.Password); });
    EXPECT_NE(m.find(c.Atteso), std::string::npos) << m;
    EXPECT_EQ(m.find(PasswordArchivio()), std::string::npos) << "the password must not be shown";
    EXPECT_FALSE(archivio.Connesso());
  }
  TArchivio archivio;  // the good archive was not harmed by the wrong password
  archivio.Apri(buona, PasswordArchivio());
  EXPECT_EQ(archivio.Estrazioni().size(), 3u);
}

TEST(Archivio, LaPasswordVieneDallAmbiente) {
  // The variable is saved here and restored at the end, so other tests in the same process keep
  // the password the environment gave them.
  const char* prima = std::getenv("QUINTARIA_PASSWORD");
  const std::string salvata = prima ? prima : "";
  unsetenv("QUINTARIA_PASSWORD");
  // With the variable unset PasswordArchivio falls back to a built-in default; once set, its value
  // wins.
  EXPECT_EQ(PasswordArchivio(), "mandolinoverde");
  setenv("QUINTARIA_PASSWORD", "altra", 1);
  EXPECT_EQ(PasswordArchivio(), "altra");
  if (prima)
    setenv("QUINTARIA_PASSWORD", salvata.c_str(), 1);
  else
    unsetenv("QUINTARIA_PASSWORD");
}

TEST(Archivio, CreaNonSovrascriveUnArchivioEsistente) {
  const std::string cartella = CreaArchivio(Tre());
  EXPECT_TRUE(TArchivio::Esiste(cartella));
  // Crea must refuse a folder that already holds an archive; reopening afterwards shows the three
  // draws were left intact.
  EXPECT_THROW(TArchivio::Crea(cartella, PasswordArchivio()), TErroreArchivio);
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(archivio.Estrazioni().size(), 3u);
}

TEST(Archivio, AnnullareLaTransazioneRipristinaMemoriaEFile) {
  const std::string cartella = CreaArchivio(Tre());
  TDatiArchivio dati;
  // ApriArchivio fills both dati.DB and the view dati.TBArchivio; posts made through the view show
  // up in dati.DB.Estrazioni().
  ApriArchivio(dati, cartella, PasswordArchivio(), {});
  const std::vector<TEstrazione> prima = dati.DB.Estrazioni();

  dati.DB.IniziaTransazione();
  EXPECT_TRUE(dati.DB.InTransazione());
  TVistaArchivio& v = dati.TBArchivio;
  // Inside the transaction the view adds a draw dated 9 January, sets BA1 of the first draw to 90
  // and deletes the second, so the count goes 3, 4, 4, 3.
  v.Aggiungi();
  v.ImpostaCampo(kOrdinaleEstraz, CodificaData(2024, 1, 9));
  ScriviNumeri(v);
  v.Registra();
  v.Primo();
  v.Modifica();
  v.ImpostaCampo("BA1", 90);
  v.Registra();
  v.Successivo();
  v.Elimina();
  EXPECT_EQ(dati.DB.Estrazioni().size(), 3u);
  // Rolling back must restore the in-memory list exactly, compared draw by draw with prima, not
  // only by count.
  dati.DB.AnnullaTransazione();

  EXPECT_FALSE(dati.DB.InTransazione());
  EXPECT_EQ(dati.DB.Estrazioni(), prima);
  EXPECT_EQ(v.NumeroRecord(), 3);
  EXPECT_EQ(v.CampoData(0), CodificaData(2024, 1, 5)) << "the view keeps its draw";
  v.Primo();
  EXPECT_EQ(v.CampoIntero("BA1"), 1) << "the view follows the restored archive";
  dati.DB.Chiudi();
  // Reopening from disk shows the rollback reached the file, not only memory.
  TArchivio riaperto;
  riaperto.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(riaperto.Estrazioni(), prima);
}

TEST(Archivio, ConfermareLaTransazioneScriveSulFile) {
  const std::string cartella = CreaArchivio(Tre());
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  archivio.IniziaTransazione();
  // A second IniziaTransazione while one is open must throw, as must AnnullaTransazione after the
  // commit, when none remains open.
  EXPECT_THROW(archivio.IniziaTransazione(), TErroreArchivio);
  archivio.Inserisci(Estrazione(2024, 1, 9, 4));
  // One draw inserted and the one at index 0 removed leaves 3; the reopened file must hold exactly
  // the list kept in memory.
  archivio.Rimuovi(0);
  archivio.ConfermaTransazione();
  EXPECT_THROW(archivio.AnnullaTransazione(), TErroreArchivio);
  TArchivio riaperto;
  riaperto.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(riaperto.Estrazioni(), archivio.Estrazioni());
  EXPECT_EQ(riaperto.Estrazioni().size(), 3u);
}

TEST(Archivio, UnaTransazioneApertaAllaChiusuraVieneAnnullata) {
  const std::string cartella = CreaArchivio(Tre());
  {
    TArchivio archivio;
    archivio.Apri(cartella, PasswordArchivio());
    archivio.IniziaTransazione();
    archivio.Inserisci(Estrazione(2024, 1, 9, 4));
  }
  TArchivio riaperto;
  riaperto.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(riaperto.Estrazioni().size(), 3u);
}

// A post that cannot be written keeps the edit, so the user can retry.
class ScritturaImpossibile : public ::testing::TestWithParam<bool> {};

TEST_P(ScritturaImpossibile, LaModificaNonVaPersa) {
  // True makes the folder read-only with chmod 0555; false has TGuastoDisco simulate a full disk.
  const bool cartellaSolaLettura = GetParam();
  // Root ignores folder permissions, so the read-only case could not fail and is skipped.
  if (cartellaSolaLettura && geteuid() == 0)
    GTEST_SKIP() << "root writes into read-only folders; the full-disk case covers this path";
  const std::string cartella = CreaArchivio(Tre());
  TGuastoDisco guasto;
  {
    TDatiArchivio dati;
    ApriArchivio(dati, cartella, PasswordArchivio(), {});
    TVistaArchivio& v = dati.TBArchivio;
    v.Aggiungi();
    v.ImpostaCampo(kOrdinaleEstraz, CodificaData(2024, 1, 9));
    ScriviNumeri(v);
    v.ImpostaCampo("BA1", 77);
    if (cartellaSolaLettura)
      chmod(cartella.c_str(), 0555);
    else
      guasto.Attiva(true);
    // The post must fail with a message naming the cause, while the view stays in insert state
    // holding the typed 77 and the archive still has 3 draws.
    const std::string m = Messaggio([&] { v.Registra(); });
    EXPECT_NE(m.find(cartellaSolaLettura ? "sola lettura" : "disco è pieno"), std::string::npos)
        << m;
    EXPECT_EQ(v.Stato(), TStatoVista::Inserimento);
    EXPECT_EQ(v.CampoIntero("BA1"), 77);
    EXPECT_EQ(dati.DB.Estrazioni().size(), 3u);

    // Both the permission and the fault are reset whichever case ran, then the same pending record
    // is posted again, giving 4 draws in memory and after reopening.
    chmod(cartella.c_str(), 0755);
    guasto.Attiva(false);
    v.Registra();
    EXPECT_EQ(dati.DB.Estrazioni().size(), 4u);
  }
  TArchivio riaperto;
  riaperto.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(riaperto.Estrazioni().size(), 4u);
}

// The name generator gives each instance a readable suffix in place of the bare parameter value.
INSTANTIATE_TEST_SUITE_P(Casi, ScritturaImpossibile, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "CartellaSolaLettura" : "DiscoPieno");
                         });

// SQLite drops the whole transaction on a full disk; what was posted in it must survive
// in memory and reach the file at the next confirmation, or go on cancelling.
TEST(Archivio, UnDiscoPienoNellaTransazioneNonPerdeNulla) {
  // The same scenario runs twice: once ending with a commit, once with a rollback.
  for (const bool annulla : {false, true}) {
    const std::string cartella = CreaArchivio(Tre());
    TGuastoDisco guasto;
    TDatiArchivio dati;
    ApriArchivio(dati, cartella, PasswordArchivio(), {});
    const std::vector<TEstrazione> prima = dati.DB.Estrazioni();
    TVistaArchivio& v = dati.TBArchivio;
    // Before the fault the transaction holds three changes: BA1 of the first draw set to 88, the
    // last draw deleted and a draw for 9 January inserted, so the count stays 3.
    dati.DB.IniziaTransazione();
    v.Primo();
    v.Modifica();
    v.ImpostaCampo("BA1", 88);
    v.Registra();
    v.Ultimo();
    v.Elimina();
    dati.DB.Inserisci(Estrazione(2024, 1, 9, 4));

    guasto.Attiva(true);
    // The commit fails on the full disk; the checks below require the transaction to stay open
    // with its changes still in memory.
    EXPECT_THROW(dati.DB.ConfermaTransazione(), TErroreArchivio);
    v.Aggiungi();
    v.ImpostaCampo(kOrdinaleEstraz, CodificaData(2024, 1, 11));
    ScriviNumeri(v);
    // A new post during the fault must fail too, leaving the view in insert state.
    const std::string m = Messaggio([&] { v.Registra(); });
    EXPECT_NE(m.find("disco è pieno"), std::string::npos) << m;
    EXPECT_EQ(v.Stato(), TStatoVista::Inserimento);
    EXPECT_TRUE(dati.DB.InTransazione());
    EXPECT_EQ(dati.DB.Estrazioni().size(), 3u);
    EXPECT_EQ(dati.DB.Estrazioni().front().Numero(BA, 1), 88);

    guasto.Attiva(false);
    // With the disk back, the pending 11 January draw is posted; atteso is taken before the
    // transaction ends: the saved prima for rollback, the current four-draw list for commit.
    v.Registra();
    const std::vector<TEstrazione> atteso = annulla ? prima : dati.DB.Estrazioni();
    if (annulla)
      dati.DB.AnnullaTransazione();
    else
      dati.DB.ConfermaTransazione();
    EXPECT_EQ(dati.DB.Estrazioni(), atteso);
    EXPECT_EQ(atteso.size(), annulla ? 3u : 4u);
    TArchivio riaperto;
    riaperto.Apri(cartella, PasswordArchivio());
    // The reopened file must match atteso: 3 draws after rollback, 4 after commit.
    EXPECT_EQ(riaperto.Estrazioni(), atteso) << (annulla ? "annullata" : "confermata");
  }
}

TEST(Archivio, InserimentoInBloccoTuttoONiente) {
  const std::string cartella = CreaArchivio(Tre());
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  // The second one clashes with a stored date: nothing is added.
  EXPECT_THROW(archivio.InserisciTutte({Estrazione(2024, 1, 9, 4), Estrazione(2024, 1, 4, 2)}),
               TErroreArchivio);
  // The first draw of the batch, valid on its own, was not kept either.
  EXPECT_EQ(archivio.Estrazioni().size(), 3u);
  TGuastoDisco guasto;
  TArchivio secondo;
  secondo.Apri(cartella, PasswordArchivio());
  // A full disk during the bulk insert: nothing is stored, and the same batch then succeeds once
  // the fault is off.
  guasto.Attiva(true);
  EXPECT_THROW(secondo.InserisciTutte({Estrazione(2023, 1, 9, 1), Estrazione(2024, 1, 9, 4)}),
               TErroreArchivio);
  guasto.Attiva(false);
  EXPECT_EQ(secondo.Estrazioni().size(), 3u);
  secondo.InserisciTutte({Estrazione(2023, 1, 9, 1), Estrazione(2024, 1, 9, 4)});
  // The 2023 draw becomes the first, so the list stays ordered by date; on disk there are 3 + 2 =
  // 5 draws.
  EXPECT_EQ(secondo.Estrazioni().front().ESTRAZ, CodificaData(2023, 1, 9));
  secondo.Chiudi();
  TArchivio riaperto;
  riaperto.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(riaperto.Estrazioni().size(), 5u);
}

// Root passes every permission check: the cases about rights run as an ordinary user.
// Returns the message of what azione threw, as the user would read it.
std::string MessaggioDaUtenteComune(const std::string& cartella,
                                    const std::function<void()>& azione) {
  // Only as root are owners changed: first each folder from cartella upward while it lies inside
  // the temp directory, then everything inside cartella, all to the ids the child switches to.
  if (::geteuid() == 0) {
    // The folders above were made private by the tests' own mkdtemp.
    for (fs::path p = cartella; p.has_parent_path() && p != p.parent_path(); p = p.parent_path()) {
      // rfind at position 0 tests for a prefix; with the separator appended, the temp directory
      // itself fails the test, so the walk stops there and never changes it.
      if (p.string().rfind(fs::temp_directory_path().string() + "/", 0) != 0) break;
      if (::chown(p.c_str(), 65534, 65534) != 0) return "chown non riuscito";
    }
    // lchown changes links themselves, not their targets.
    for (const auto& voce : fs::recursive_directory_iterator(cartella))
      if (::lchown(voce.path().c_str(), 65534, 65534) != 0) return "chown non riuscito";
  }
  // The action runs in a forked child, so dropping privileges leaves the test process untouched;
  // the child sends its message back through the pipe.
  int tubo[2];
  if (::pipe(tubo) != 0) return "pipe non riuscita";
  const pid_t figlio = ::fork();
  if (figlio == 0) {
    ::close(tubo[0]);
    // The group is set before the user, since after setuid to a non-root id the process could no
    // longer change its group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const std::string m = Messaggio(azione);
    if (::write(tubo[1], m.data(), m.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(tubo[1]);
  std::string m;
  char buffer[1024];
  // Reads until end of file, which comes when the child exits; the parent closed its own write end
  // first, or the read would never end.
  for (ssize_t n; (n = ::read(tubo[0], buffer, sizeof buffer)) > 0;) m.append(buffer, n);
  ::close(tubo[0]);
  // waitpid only reaps the child; its exit status is not checked, so a failing child shows up as
  // an empty message.
  int stato = 0;
  ::waitpid(figlio, &stato, 0);
  return m;
}

TEST(Archivio, IMessaggiDiAperturaNominanoLaCausaVera) {
  // A folder where the archive file should be: every command says the same.
  const std::string conCartella = NuovaCartellaTemporanea();
  // A folder with the archive file's name: Esiste says something is there, but opening and
  // creating must both give the same not-a-regular-file message.
  fs::create_directory(FileArchivio(conCartella));
  EXPECT_TRUE(TArchivio::Esiste(conCartella)) << "something is there";
  const std::string nonFile = "Impossibile aprire l'archivio nella cartella " + conCartella +
                              ": ESTRATTI.db non è un file regolare (è una cartella).";
  TArchivio archivio;
  EXPECT_EQ(Messaggio([&] { archivio.Apri(conCartella, PasswordArchivio()); }), nonFile);
  EXPECT_EQ(Messaggio([&] { TArchivio::Crea(conCartella, PasswordArchivio()); }), nonFile);

  // A missing folder gets its own message, distinct from a missing file.
  const std::string senzaCartella = NuovaCartellaTemporanea() + "/manca";
  EXPECT_EQ(Messaggio([&] { archivio.Apri(senzaCartella, PasswordArchivio()); }),
            "Archivio non trovato nella cartella " + senzaCartella + ": la cartella non esiste.");

  const std::string vuoto = NuovaCartellaTemporanea();
  // A zero-byte file must be reported as empty, not as damaged.
  std::ofstream(FileArchivio(vuoto)).flush();
  EXPECT_NE(Messaggio([&] { archivio.Apri(vuoto, PasswordArchivio()); })
                .find("ESTRATTI.db nella cartella " + vuoto + " è vuoto"),
            std::string::npos);

  // A folder the user may not enter is not a missing file.
  const std::string chiusa = CreaArchivio(Tre());
  ::chmod(chiusa.c_str(), 0);
  EXPECT_EQ(MessaggioDaUtenteComune(chiusa, [&] {
              EXPECT_TRUE(TArchivio::Esiste(chiusa));
              TArchivio a;
              a.Apri(chiusa, PasswordArchivio());
            }),
            "Impossibile aprire l'archivio nella cartella " + chiusa +
                ": accesso negato (permessi insufficienti sulla cartella o sul file ESTRATTI.db).");
  ::chmod(chiusa.c_str(), 0755);
  // This archivio never opened successfully anywhere in the test.
  EXPECT_FALSE(archivio.Connesso());
}

TEST(Archivio, UnaScritturaInterrottaInUnaCartellaDiSolaLettura) {
  const std::string cartella = CreaArchivio(Tre());
  // A write killed halfway: enough draws in one transaction that SQLite writes the file
  // before the commit, so the journal left behind must be rolled back.
  const pid_t figlio = ::fork();
  // The child inserts 30000 draws, each with ESTRAZ shifted by k so every date is distinct, in one
  // transaction, then _exit skips destructors, so neither commit nor rollback runs.
  if (figlio == 0) {
    TArchivio a;
    a.Apri(cartella, PasswordArchivio());
    a.IniziaTransazione();
    for (int k = 0; k < 30000; ++k) {
      TEstrazione e = Estrazione(1900, 1, 1, 1);
      e.ESTRAZ += k;
      a.Inserisci(e);
    }
    ::_exit(0);  // no commit, no rollback
  }
  int stato = 0;
  ::waitpid(figlio, &stato, 0);
  // ASSERT, because the rest of the test depends on the journal being left behind.
  ASSERT_TRUE(fs::exists(FileArchivio(cartella) + "-journal"));

  ::chmod(cartella.c_str(), 0555);
  // With the folder read-only the journal cannot be rolled back, so opening as an ordinary user
  // must fail and name the journal and the need for write access.
  const std::string m = MessaggioDaUtenteComune(cartella, [&] {
    TArchivio a;
    a.Apri(cartella, PasswordArchivio());
  });
  EXPECT_EQ(m, "Impossibile aprire l'archivio nella cartella " + cartella +
                   ": una scrittura interrotta ha lasciato il file ESTRATTI.db-journal, e per "
                   "ripristinare l'archivio la cartella e il file devono essere scrivibili "
                   "(accesso negato).");
  // Once it can be written, the archive opens as it was before the interrupted write.
  ::chmod(cartella.c_str(), 0755);
  // Once the folder is writable again, opening rolls the journal back: 3 draws and no journal
  // file.
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  EXPECT_EQ(archivio.Estrazioni().size(), 3u);
  EXPECT_FALSE(fs::exists(FileArchivio(cartella) + "-journal"));
}

// Numbers are kept in bytes: a stored value no byte holds reads as an empty field.
TEST(Archivio, NumeriFuoriDa0A255LettiComeVuoti) {
  const std::string cartella = CreaArchivio(Tre());
  // The file is opened directly with SQLite and the key, bypassing TArchivio, to store values the
  // archive code itself would not write.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(FileArchivio(cartella).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  const std::string password = PasswordArchivio();
  sqlite3_key(db, password.data(), static_cast<int>(password.size()));
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE ESTRATTI SET NZ1 = 65537, NZ2 = -1, NZ3 = 256, NZ4 = 255, "
                         "NZ5 = 4294967297, VE1 = 0 WHERE ESTRAZ = '2024-01-02'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  const TEstrazione& e = archivio.Estrazioni().front();
  // 65537 and 4294967297 are one past 2^16 and 2^32, so keeping only the low byte would give 1;
  // they must read as 0, like -1 and 256, while 255 stays and VE2, untouched by the update, keeps
  // 2.
  EXPECT_EQ(std::vector<int>({e.Numero(NZ, 1), e.Numero(NZ, 2), e.Numero(NZ, 3), e.Numero(NZ, 4),
                              e.Numero(NZ, 5), e.Numero(VE, 1), e.Numero(VE, 2)}),
            std::vector<int>({0, 0, 0, 255, 0, 0, 2}));
}

// A creation that fails (here a full disk) leaves nothing in the folder.
TEST(Archivio, UnaCreazioneFallitaNonLasciaNulla) {
  // A fresh empty folder; the fault is switched on only inside the block.
  const std::string cartella = NuovaCartellaTemporanea();
  {
    TGuastoDisco guasto;
    guasto.Attiva(true);
    const std::string m = Messaggio([&] { TArchivio::Crea(cartella, PasswordArchivio(), Tre()); });
    EXPECT_NE(m.find("il disco è pieno"), std::string::npos) << m;
  }
  // The failed creation must leave no file at all, not even a partial archive or journal, and a
  // second Crea in the same folder then succeeds.
  EXPECT_TRUE(fs::is_empty(cartella));
  TArchivio::Crea(cartella, PasswordArchivio(), Tre());
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  ASSERT_EQ(archivio.Estrazioni().size(), 3u);
  // Dates and numbers are compared draw by draw with Tre(), so both order and content survive
  // creation.
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(archivio.Estrazioni()[k].ESTRAZ, Tre()[k].ESTRAZ);
    EXPECT_EQ(archivio.Estrazioni()[k].Numeri, Tre()[k].Numeri);
  }
}

}  // namespace
