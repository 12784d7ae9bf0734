// The shared database routines: single-value and single-row lookups, the
// configuration reader, the session's company and user, the server clock,
// sequences, the key-list table through which lists of values reach SQL, the
// switch of optional SQL fragments, and single calls of database packages.
// Each routine runs one statement on "Data_Base" with a query of its own;
// none keeps state, opens a transaction or commits.
//
// Values always travel bound. Where an argument is a name (a configuration
// column, a sequence) it is checked against a strict identifier pattern; the
// lookup routines' table, column and condition arguments are the calling
// code's own SQL and stay as written.
#pragma once

#include "core/db/query.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace kf {

QVariant BuscaValor(const QString& tabela, const QString& campo, const QString& chave, const QVariant& valor,
                    const QString& condicao = {});
// Every column of the first row, as text, one entry per field (nullptr when no row).
std::unique_ptr<db::Params> BuscaRegistro(const QString& tabelas, const QString& campos, const QString& chave,
                                          const QVariant& valor, const QString& condicao = {});
QVariant ConfigKepra(const QString& coluna);
int EmpresaAtual();
QString NomeEmpresa(double codigoEmpresa);
std::optional<QImage> LogotipoEmpresa();
QString RamoAtividadeEmpresa(double codigoEmpresa);
QString UsuarioBanco();
int CodigoUsuarioBanco();
QDateTime DataHoraServidor();
qint64 ProximoSequencial(const QString& sequencia);
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant& valor);
void AlternaTrechosSQL(db::Query& query, const QStringList& nomes, bool ligar);
void SubstituiTextoSQL(db::Query& query, const QString& antigo, const QString& novo);
db::Query* AbreConsulta(std::unique_ptr<db::Query>& variavel, const QString& sql);
bool RegistroAlterado(db::Query* query);
int EntidadeAtiva(double idEntidade);
int LiberacaoVencimentoPagar(double codigoEmpresa, double codigoFornecedor, const QString& numeroTitulo,
                             const QString& usuarioLiberado, const QDateTime& dataVencimento);
QString FormataNumeroTituloReceber(double codigoEmpresa, const QString& numeroTitulo, double parcela,
                                   const QString& separador, const QString& formato);
bool BoletoHomologado(const QString& conta, bool avisar, double especieCobranca, double sequencialConta);
bool RetornaUm(const QString& acao, const QString& formulario);

// The text form the routines bind a value with: numbers with a decimal point
// (the database reads them whatever the desktop's separator), dates as ISO
// yyyy-mm-dd with the time when there is one (read alike under every DateStyle).
QString textoDoValor(const QVariant& valor);

} // namespace kf
