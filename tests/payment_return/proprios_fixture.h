// Records of the banks' own return layouts for the tests, written field by
// field at the positions the layouts print, and the fixture of runs that
// record the messages shown and fix today for the century window.
#pragma once

#include "payment_return/passos_retorno.h"
#include "payment_return/retorno_pagfor.h"
#include "payment_return/retorno_safra.h"
#include "payment_return/retorno_unibanco.h"
#include "retorno_fixture.h"

#include "core/app/errors.h"
#include "core/app/messages.h"

namespace kf::test {

using Campos = std::initializer_list<std::pair<int, QByteArray>>;

// Columns count from 1 as in the printed layouts, hence c - 1 for the byte index: {166,
// "00000000"} overwrites bytes 165 to 172. Fields are written in the order given, so a later one
// wins where two overlap.
inline QByteArray comMais(QByteArray r, Campos mais)
{
    for (const auto& [c, t] : mais) {
        // A record too short for the field is first filled with blanks up to the field's end, so
        // the replacement overwrites and never shifts columns. With 5 bytes and {8, "AB"} it grows
        // to 9.
        if (r.size() < c - 1 + t.size())
            r.resize(c - 1 + t.size(), ' ');
        r.replace(c - 1, t.size(), t);
    }
    return r;
}

// ---- Safra, 400 columns ------------------------------------------------------

inline QByteArray safraCabecalho(const QByteArray& tipo = "2") { return registro({{1, "0"}, {2, tipo}}, 400); }
inline QByteArray safraTrailer() { return registro({{1, "9"}}, 400); }
// A detail of item `chave`, form and occurrence as given, with the fields of
// its form: "C" a credit, "L" a boleto paid 14/03/2025, "K" paid 13/03/2025.
inline QByteArray safraDetalhe(const QByteArray& chave, char forma, const QByteArray& ocorrencia, Campos mais = {})
{
    // The key is filled with zeros on the left to 24 digits, so "501" ends in column 62, right
    // before the next field at 63.
    QByteArray r = registro({{1, "1"}, {38, "D"}, {39, chave.rightJustified(24, '0')}, {63, "22333444000105"},
                             {80, "NF88123"}, {108, QByteArray(1, forma)}, {109, ocorrencia}, {147, "150324"},
                             {296, "DISTRIBUIDORA SUL"}},
                            400);
    // Each form keeps amount and date in its own columns, so only the fields of the form asked for
    // are written. The amount 256040 in 13 digits stands for 2560.40; another form letter gets
    // none of these fields.
    if (forma == 'C')
        r = comMais(r, {{127, "341"}, {153, zeros(256040, 13)}, {346, "0004321"}, {353, "0000098765"}});
    if (forma == 'L')
        r = comMais(r, {{153, zeros(256040, 13)}, {218, zeros(256000, 13)}, {247, "237"}, {250, "0001234"},
                        {260, "0000012345"}, {385, "140325"}});
    if (forma == 'K')
        r = comMais(r, {{358, zeros(84510, 13)}, {371, "130325"}});
    // The caller's fields go in last and can replace those of the form, which is how a test
    // damages a single field.
    return comMais(r, mais);
}
inline QByteArray safraTransferencia(const QByteArray& chave, char forma = 'K')
{
    // The item key is left at zero and "T" replaces the "D" of column 38. The transfer's number
    // goes to 121-135 after the fields of the form, so for form "C" it also overwrites the bank
    // written at 127-129.
    return comMais(safraDetalhe("0", forma, "00"), {{38, "T"}, {121, chave.rightJustified(15, '0')}});
}
inline QByteArray safra(const std::vector<QByteArray>& detalhes)
{
    std::vector<QByteArray> l{safraCabecalho()};
    l.insert(l.end(), detalhes.begin(), detalhes.end());
    l.push_back(safraTrailer());
    return arquivo(l);
}

// ---- Bradesco PagFor, 500 columns ----------------------------------------------

inline QByteArray pagforCabecalho(const QByteArray& tipo = "2", const QByteArray& remessa = "2")
{
    return registro({{1, "0"}, {68, tipo}, {106, remessa}}, 500);
}
inline QByteArray pagforTrailer() { return registro({{1, "9"}}, 500); }
// A detail with that payment number (120-135), modality and codes, paid 14/03/2025.
inline QByteArray pagforDetalhe(const QByteArray& numero, const QByteArray& modalidade, const QByteArray& codigos,
                                Campos mais = {})
{
    // The number starts at column 120, so a leading letter such as the "D" of "D501" always lands
    // there. Filling does not cut: a number longer than 16 characters would run into column 136.
    const QByteArray r = registro({{1, "1"}, {3, "011222333000181"}, {18, "ACOUGUE SAO JOAO LTDA"}, {96, "341"},
                                   {99, "01234"}, {104, "0"}, {105, "0000000056789"}, {118, "12"},
                                   {120, numero.leftJustified(16, ' ')}, {166, "20250314"}, {195, zeros(1234567, 10)},
                                   {205, zeros(1234500, 15)}, {250, "01"}, {264, modalidade}, {266, "20250314"},
                                   {279, codigos.leftJustified(10, ' ')}, {416, "4521/1"}},
                                  500);
    return comMais(r, mais);
}
inline QByteArray pagfor(const std::vector<QByteArray>& detalhes, const QByteArray& tipo = "2")
{
    // Only the kind is passed on; the header keeps its default "2" in column 106, so a remittance
    // has to be put together from the single records.
    std::vector<QByteArray> l{pagforCabecalho(tipo)};
    l.insert(l.end(), detalhes.begin(), detalhes.end());
    l.push_back(pagforTrailer());
    return arquivo(l);
}

// ---- Unibanco, 500 columns -----------------------------------------------------------

inline QByteArray unibancoCabecalho() { return registro({{1, "0"}, {77, "409"}}, 500); }
inline QByteArray unibancoTrailer() { return registro({{1, "9"}}, 500); }
// Type "1" of item `chave`, with that occurrence, paid, due 14/03/25.
inline QByteArray unibanco1(const QByteArray& chave, const QByteArray& ocorrencia, Campos mais = {})
{
    // The two amounts differ on purpose of the check, 15000.00 at 405 and 14999.00 at 488, so a
    // reader that swaps them shows it.
    return comMais(registro({{1, "1"}, {165, "ACOUGUE SAO JOAO LTDA"}, {195, "1234"}, {199, "056789"}, {205, "2"},
                             {215, "341"}, {273, chave.rightJustified(10, '0')}, {376, ocorrencia}, {378, "140325"},
                             {399, "140325"}, {405, zeros(1500000, 13)}, {488, zeros(1499900, 13)}},
                            500),
                   mais);
}
// Type "2" of that kind (position 65), with the key at its kind's positions.
inline QByteArray unibanco2(char tipo, const QByteArray& chave, const QByteArray& ocorrencia, Campos mais = {})
{
    QByteArray r = registro({{1, "2"}, {2, "0123"}, {6, "456789"}, {12, "1"}, {13, "RECEITA FEDERAL DO BRASIL"},
                             {44, "0237"}, {48, "0567"}, {52, "0000098765"}, {65, QByteArray(1, tipo)},
                             {66, zeros(256040, 13)}, {100, "140325"}, {106, "DISTRIBUIDORA SUL"}, {253, "010224"},
                             {324, "4"}, {325, "5"}, {334, "2"}, {351, "240315"}, {376, ocorrencia}},
                            500);
    // The key of kind 9 lies at 231-245, that of kind 6 at 357-367 and that of the other kinds at
    // 79-93. For kind 6 it is 11 digits and starts right after the date at 351-356.
    const int coluna = tipo == '9' ? 231 : tipo == '6' ? 357 : 79;
    const int largura = tipo == '6' ? 11 : 15;
    return comMais(comMais(r, {{coluna, chave.rightJustified(largura, '0')}}), mais);
}
inline QByteArray unibanco(const std::vector<QByteArray>& detalhes)
{
    std::vector<QByteArray> l{unibancoCabecalho()};
    l.insert(l.end(), detalhes.begin(), detalhes.end());
    l.push_back(unibancoTrailer());
    return arquivo(l);
}

class ProprioTest : public RetornoTest {
protected:
    void SetUp() override
    {
        RetornoTest::SetUp();
        // The service is handed over as a pointer to a member of this fixture, so TearDown has to
        // take it back before the fixture is destroyed.
        setMessageService(&mensagens_);
        // Dates with a two-digit year need a today to choose their century; a fixed one keeps the
        // results the same whenever the tests run.
        payment_return::setHojeRetorno([] { return QDate(2026, 12, 19); });
    }
    void TearDown() override
    {
        // The steps of SetUp are undone in reverse order, the base last, so the fixed day does not
        // reach other tests.
        payment_return::setHojeRetorno({});
        setMessageService(nullptr);
        RetornoTest::TearDown();
    }
    // The columns named, of row i, as "COLUNA=valor" lines.
    std::string colunas(int i, const std::map<QString, QString>& esperado)
    {
        // `at` throws for a column the row does not have, so a misspelt name fails the test and
        // does not pass as an empty value.
        const auto todas = linha(i);
        std::map<QString, QString> r;
        for (const auto& [c, v] : esperado)
            r[c] = todas.at(c);
        return texto(r);
    }
    // The map is sorted by column name, so the expected and the actual text list their columns in
    // the same order and can be compared as strings.
    static std::string texto(const std::map<QString, QString>& colunas)
    {
        QString r;
        for (const auto& [c, v] : colunas)
            r += c + QLatin1Char('=') + v + QLatin1Char('\n');
        return r.toStdString();
    }
    RecordingMessageService mensagens_;
};

} // namespace kf::test
