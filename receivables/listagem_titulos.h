// What the receivable list does with its titles besides searching and
// editing them: the printed listing, the one-title report (shown, or stored
// as the title's approval attachment), the CSV export and the reopening of a
// title as a new one.
//
// Decisions a reader might question:
// - The report stored as an attachment is written into the per-user private
//   folder and removed once read, never into the current directory; storing
//   it writes the attachment inside the caller's unit of work and commits
//   nothing else the connection holds.
// - The CSV quotes a field holding a comma, a quote or a line break (quotes
//   doubled), so a description cannot shift the columns; the header and its
//   separators stay as the users' spreadsheets know them. ".csv" is added only
//   when the chosen name lacks it, and the file is written under a temporary
//   name and renamed when complete, so a failed export keeps an older file.
// - Printed dates read day/month/year with 24-hour time, as every other
//   printed date of the system.
// - The reopening button is created hidden and disabled: no right is named
//   for it, so nothing shows it.
#pragma once

#include "core/report/report.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kf::db {
class Dataset;
class Query;
} // namespace kf::db

namespace kf::receivables {

class TF_Titulo_Receber_Novo;

// ---------------------------------------------------------------- CSV

// The chosen name with ".csv" at its end unless it ends so (case ignored).
QString NomeArquivoCsv(const QString& escolhido);
// One field as the file holds it: quoted when it holds a comma, a quote or a
// line break, quotes doubled.
QString CampoCsv(const QString& texto);
// Writes the rows of `titulos` (first to last) into `arquivo` in
// Windows-1252 with CR LF; raises kf::Error with the failure's words when
// the file cannot be written, leaving an older file as it was.
void GravaCsvTitulos(db::Dataset& titulos, const QString& arquivo);
// The list's "Exportar": asks the file, checks, writes and tells (a failure
// as "Erro ao Gerar Arquivo! " + its words).
void ExportaTitulosCsv(db::Dataset& titulos);

// ---------------------------------------------------------------- reports

// The one-title report's query (parameters CHAVE, HOJE).
QString sqlRelatorioTituloReceber();

// "Título a Receber Manual" over an open Q_RelatorioTituloReceber.
std::unique_ptr<report::Report> RelatorioTituloReceber(db::Dataset& relatorio, const QString& usuario);
// "Listagem de Títulos a Receber" over the list's titles.
struct FiltroListagem {
    bool abertos = false, liquidados = false, vencidos = false;
    QString empresa; // the chosen company's name
    QString usuario; // the database user, trimmed
};
std::unique_ptr<report::Report> ListagemTitulos(db::Dataset& titulos, const FiltroListagem& filtro);

// Stores the title's report as its approval attachment (NOME_RELATORIO,
// RELATORIO_APROVACAO of KEPRA_FIN.TITULO_RECEBER_ANEXO, updated or inserted)
// inside the caller's transaction; false when the title has no report row.
// `relogio` dates the printed footer (default: the local clock).
bool GravaRelatorioAprovacao(qint64 chave, const QDate& hoje, const std::function<QDateTime()>& relogio = {});

// The list's report routine: GeraArquivo 1 stores the attachment in a unit
// of work of its own; any other value shows the report, or "Não Existe dados
// para ser impresso." when GeraArquivo is 0 and the title has no row.
void GeraRelatorio(qint64 Chave, const QDate& Data, int GeraArquivo, QWidget* parent = nullptr);

// The list's print button: the listing of the titles shown, the list
// reopened first when it is ordered by the grid.
void ImprimeListagem(TF_Titulo_Receber_Novo& lista);

// ---------------------------------------------------------------- reopening

// A new title in the list copying the current one, numbered with "-1"
// appended, reopened today by the database user; then open in the detail.
void ReabreTitulo(TF_Titulo_Receber_Novo& lista);

} // namespace kf::receivables
