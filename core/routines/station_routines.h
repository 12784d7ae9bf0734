// Routines that reach outside the database: the workstation's name, opening
// and printing files through the desktop, the special folders, joining PDF
// files and the library's reversible text scrambler.
//
// Decisions a reader might question:
// - Files are opened through QDesktopServices and printed by running `lp`
//   with an argument list (never a shell string). In the host's batch mode
//   (KF_BATCH=1) nothing is launched: the path goes to standard error.
// - There is no elevation, no COM registration and no PDF split-and-merge
//   server here: ExecutaComoAdministrador answers false, RegistraDLL shows
//   its failure text, InstalaPDFSplitMerge does nothing, and the merge is done
//   by qpdf. DLLCarregavel answers true for the server's two DLL names while
//   the qpdf merge works, so callers that check for the server go on.
// - JuntaPDFs writes into the per-user private folder (merged boletos hold
//   CPF/CNPJ), takes a plain file name only, and writes under a temporary
//   name renamed when complete, so a failed merge leaves no output file.
// - CriptografaTexto is an obfuscation, not encryption: its key is the
//   setting chave_criptografia (47 characters, refused otherwise, no built-in
//   fallback), and anyone holding the key and a text can read it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kf {

// The station name: the environment variable ClientName (name found ignoring
// case) when usable, else the host name's first label (at most 15
// characters); as read, with only a to z in capitals.
QString NomeEstacao();
// The same rule on given values (nullopt: ClientName is not set).
QString NomeEstacao(const std::optional<QString>& clientName, const QString& nomeComputador);

// Joins the PDF files, pages in list order, into nome inside the per-user
// private folder of `pastaBase` (empty: the system's temporary folder);
// answers the output's full path. Raises kf::Error on a name that is not a
// plain file name, an empty list or a failed merge.
QString JuntaPDFs(const QStringList& arquivos, const QString& nome, const QString& pastaBase = {});

// False when the file does not exist or launching fails.
bool AbreArquivo(const QString& caminho);
bool ImprimeArquivo(const QString& caminho);

bool ExecutaComoAdministrador(const QString& programa, const QString& parametros);
void RegistraDLL(const QString& caminho, bool registrar, bool avisar);
bool DLLCarregavel(const QString& caminho);
void InstalaPDFSplitMerge(bool avisar);

// The Windows special folder of the CSIDL id, from QStandardPaths; empty when unknown.
QString PastaEspecial(int id);
// The folder of all users' application data.
QString PastaDadosComuns();

// Scrambles ("E") or unscrambles ("D") the text; any other mode gives empty
// text. The key is chave + the setting chave_criptografia. sorteia gives the
// first byte of a scramble (injected by tests; by default a random byte).
// Raises kf::Error on a missing or malformed key and on a character above
// U+00FF to scramble; kf::ConversionError on an odd digit count or a pair
// that is not hexadecimal.
QString CriptografaTexto(const QString& modo, const QString& texto, const QString& chave,
                         const std::function<int()>& sorteia = {});

namespace settings {
inline constexpr const char* ChaveCriptografia = "chave_criptografia"; // the scrambler's built-in key
} // namespace settings

} // namespace kf
