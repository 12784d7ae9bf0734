// What the in-process tests of the return readers share: a fresh database
// with the demo data (batch 1: items 501 to 504 of the titles 1001 to 1004,
// modalities 9001 to 9004, transfer 505), the data layer on the test's
// session, the return window built as the host builds it, and a writer of
// 240-column records by position.
#pragma once

#include "core/db/database.h"
#include "db_fixture.h"
#include "host/host_windows.h"
#include "payment_return/retorno_cnab240.h"
#include "payment_return/tabela_retorno.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kf::test {

// A record of `width` blanks with each text at its 1-based column.
inline QByteArray registro(std::initializer_list<std::pair<int, QByteArray>> campos, int width = 240)
{
    QByteArray r(width, ' ');
    for (const auto& [coluna, texto] : campos) {
        if (r.size() < coluna - 1 + texto.size())
            r.resize(coluna - 1 + texto.size(), ' ');
        r.replace(coluna - 1, texto.size(), texto);
    }
    return r;
}
inline QByteArray doc(const QByteArray& v) { return v.leftJustified(20, ' '); }
inline QByteArray zeros(qint64 v, int n) { return QByteArray::number(v).rightJustified(n, '0'); }

inline QByteArray cabecalhoArquivo(const QByteArray& banco = "001") { return registro({{1, banco}, {4, "0000"}, {8, "0"}}); }
inline QByteArray cabecalhoLote(const QByteArray& forma, const QByteArray& banco = "001")
{
    return registro({{1, banco}, {4, "0001"}, {8, "1"}, {9, "C"}, {10, "98"}, {12, forma}});
}
inline QByteArray trailerLote(const QByteArray& banco = "001") { return registro({{1, banco}, {4, "0001"}, {8, "5"}}); }
inline QByteArray trailerArquivo(const QByteArray& banco = "001") { return registro({{1, banco}, {4, "9999"}, {8, "9"}}); }

// Segment A of the item with that document field, paid 14/03/2025 ("00").
inline QByteArray segA(const QByteArray& documento, std::initializer_list<std::pair<int, QByteArray>> mais = {})
{
    QByteArray r = registro({{1, "001"}, {4, "0001"}, {8, "3"}, {9, "00001"}, {14, "A"}, {15, "0"}, {21, "001"},
                             {24, "01234"}, {29, "5"}, {30, "000000123456"}, {42, "7"},
                             {44, "FAVORECIDO DE DEMONSTRACAO"}, {74, doc(documento)}, {94, "13032025"},
                             {120, zeros(11111, 15)}, {155, "14032025"}, {163, zeros(12345, 15)}, {231, "00"}});
    for (const auto& [c, t] : mais)
        r.replace(c - 1, t.size(), t);
    return r;
}
inline QByteArray segJ(const QByteArray& documento, std::initializer_list<std::pair<int, QByteArray>> mais = {})
{
    QByteArray r = registro({{1, "001"}, {4, "0001"}, {8, "3"}, {9, "00002"}, {14, "J"}, {15, "0"},
                             {18, "23791102000002560401234090000000012345678900"}, {62, "CEDENTE DO BOLETO"},
                             {92, "10032025"}, {145, "14032025"}, {153, zeros(256040, 15)}, {183, doc(documento)},
                             {231, "00"}});
    for (const auto& [c, t] : mais)
        r.replace(c - 1, t.size(), t);
    return r;
}
inline QByteArray segJ52(std::initializer_list<std::pair<int, QByteArray>> mais = {})
{
    QByteArray r = registro({{1, "001"}, {4, "0001"}, {8, "3"}, {9, "00003"}, {14, "J"}, {18, "52"}, {20, "2"},
                             {21, "012345678000195"}, {36, "PAGADOR"}});
    for (const auto& [c, t] : mais)
        r.replace(c - 1, t.size(), t);
    return r;
}
inline QByteArray segO(const QByteArray& documento, const QByteArray& codigo = "83670000008451000820000123456789012345678901")
{
    return registro({{1, "001"}, {4, "0001"}, {8, "3"}, {9, "00004"}, {14, "O"}, {18, codigo}, {62, "CONCESSIONARIA"},
                     {92, "17032025"}, {100, "14032025"}, {108, zeros(84510, 15)}, {123, doc(documento)}, {231, "00"}});
}
inline QByteArray segN(const QByteArray& documento, const QByteArray& banco = "237")
{
    return registro({{1, banco}, {4, "0001"}, {8, "3"}, {9, "00005"}, {14, "N"}, {18, doc(documento)},
                     {58, "CONTRIBUINTE"}, {88, "14032025"}, {96, zeros(321055, 15)}, {231, "00"}});
}
inline QByteArray segB() { return registro({{1, "001"}, {4, "0001"}, {8, "3"}, {9, "00006"}, {14, "B"}}); }

// Lines joined with CR LF after each.
inline QByteArray arquivo(const std::vector<QByteArray>& linhas, const QByteArray& fim = "\r\n")
{
    QByteArray r;
    for (const QByteArray& l : linhas)
        r += l + fim;
    return r;
}
// A whole file: header, batch header, the details, trailers.
inline QByteArray lote(const std::vector<QByteArray>& detalhes, const QByteArray& forma = "01")
{
    std::vector<QByteArray> l{cabecalhoArquivo(), cabecalhoLote(forma)};
    l.insert(l.end(), detalhes.begin(), detalhes.end());
    l.push_back(trailerLote());
    l.push_back(trailerArquivo());
    return arquivo(l);
}

using Leitor = void (*)(TF_Processar_Retorno**);

class RetornoTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        for (const char* sql : {KF_DEMO_REMESSA_SQL, KF_DEMO_RETORNO_SQL}) {
            QFile demo(QString::fromUtf8(sql));
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
            exec(demo.readAll().toStdString());
        }
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        form_.FormCreate();
    }
    void TearDown() override
    {
        form_.Q_Retorno.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }
    QString grava(const QByteArray& bytes)
    {
        const QString caminho = dir_.filePath(QStringLiteral("retorno%1.ret").arg(++arquivos_));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    // Runs the reader on those bytes; the stop's message when it stopped.
    std::optional<QString> roda(const std::function<void(TF_Processar_Retorno**)>& leitor, const QByteArray& bytes)
    {
        form_.Edit2.Text = grava(bytes);
        return rodaNoArquivo(leitor);
    }
    std::optional<QString> rodaNoArquivo(const std::function<void(TF_Processar_Retorno**)>& leitor)
    {
        TF_Processar_Retorno* variavel = &form_;
        try {
            leitor(&variavel);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return std::nullopt;
    }
    std::optional<QString> roda(const payment_return::PerfilRetorno& perfil, const QByteArray& bytes)
    {
        return roda([&](TF_Processar_Retorno** f) { payment_return::processaRetorno(f, perfil); }, bytes);
    }
    // One row of the table as column -> value (plain form).
    std::map<QString, QString> linha(int i)
    {
        std::map<QString, QString> r;
        form_.Q_Retorno.SetRecNo(i + 1);
        for (const auto& c : payment_return::kColunasRetorno) {
            const QString nome = QString::fromLatin1(c.nome.data(), qsizetype(c.nome.size()));
            r[nome] = payment_return::valorSimples(form_.Q_Retorno.FieldByName(nome));
        }
        return r;
    }
    // A column over every row, in order.
    QStringList coluna(const QString& nome)
    {
        QStringList r;
        for (form_.Q_Retorno.First(); !form_.Q_Retorno.Eof(); form_.Q_Retorno.Next())
            r << payment_return::valorSimples(form_.Q_Retorno.FieldByName(nome));
        return r;
    }
    // The whole table, one text per row.
    QStringList tabela()
    {
        QStringList r;
        for (form_.Q_Retorno.First(); !form_.Q_Retorno.Eof(); form_.Q_Retorno.Next()) {
            QStringList v;
            for (const auto& c : payment_return::kColunasRetorno)
                v << payment_return::valorSimples(
                    form_.Q_Retorno.FieldByName(QString::fromLatin1(c.nome.data(), qsizetype(c.nome.size()))));
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }
    int linhas() { return form_.Q_Retorno.RecordCount(); }
    // A good file spoilt: 30 bytes set at random, and cut at random when
    // `corta`; the generator's seed makes the rounds repeatable.
    static QByteArray estragado(QByteArray bytes, QRandomGenerator& aleatorio, bool corta)
    {
        for (int k = 0; k < 30; ++k)
            bytes[int(aleatorio.bounded(bytes.size()))] = char(aleatorio.bounded(256));
        if (corta)
            bytes.truncate(int(aleatorio.bounded(bytes.size())));
        return bytes;
    }
    // A hostile file's outcome: the stop whose message starts with `parada`
    // (none: the run ends) leaving b_processa disabled, the rows it kept,
    // and the table browsing, never half-filled.
    void confereDesfecho(const std::optional<QString>& erro, const char* parada, int linhasEsperadas)
    {
        if (parada) {
            ASSERT_TRUE(erro) << linhas();
            EXPECT_TRUE(erro->startsWith(QString::fromUtf8(parada))) << erro->toStdString();
            EXPECT_FALSE(form_.b_processa.Enabled);
        } else {
            ASSERT_EQ(erro, std::nullopt) << erro->toStdString();
        }
        EXPECT_EQ(linhas(), linhasEsperadas);
        EXPECT_EQ(form_.Q_Retorno.State(), db::DataSetState::Browse);
    }

    QTemporaryDir dir_;
    int arquivos_ = 0;
    std::unique_ptr<db::Database> database_;
    ::TF_Processar_Retorno form_;
};

} // namespace kf::test
