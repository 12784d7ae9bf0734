// The result table's number rules and the document-number keys, without a
// database.
#include "payment_return/retorno_cnab240.h"
#include "payment_return/tabela_retorno.h"

#include "core/util/conversion_error.h"

#include <gtest/gtest.h>

using namespace kf::payment_return;

namespace {

// decimalSimples brings a text to one plain form, so that equal numbers give equal texts.
TEST(TabelaRetorno, PlainDecimalOfATextForANumericColumn)
{
    struct Caso {
        const char* texto;
        const char* numero; // nullptr: not a number
    };
    // Outer blanks, a plus sign, leading zeros and trailing zeros of the fraction go; a comma or a
    // point may mark the fraction, and "-0" becomes "0". Blank text gives empty text and not "0",
    // so an absent value stays apart from a zero. The long row of nines has more digits than a
    // qint64 holds and must come through whole.
    const Caso casos[] = {
        {"001", "1"},          {"000000123456", "123456"}, {"00", "0"},     {"", ""},
        {"   ", ""},           {" 42 ", "42"},             {"12,50", "12.5"}, {"0.010", "0.01"},
        {"-0005", "-5"},       {"-0", "0"},                {"+7", "7"},     {"1a", nullptr},
        {"1.2.3", nullptr},    {"-", nullptr},             {".", nullptr},  {"12 3", nullptr},
        {"99999999999999999999999", "99999999999999999999999"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        if (c.numero)
            EXPECT_EQ(decimalSimples(QString::fromUtf8(c.texto)).toStdString(), c.numero);
        else
            EXPECT_THROW(decimalSimples(QString::fromUtf8(c.texto)), kf::ConversionError);
    }
    // The message quotes the text as it was given, with its leading zero.
    try {
        decimalSimples(QStringLiteral("0A1"));
    } catch (const kf::ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'0A1' não é um valor numérico válido"));
    }
}

TEST(TabelaRetorno, CentsAsPlainDecimal)
{
    // Cents become the same plain form as above: 12345 gives "123.45", while 10 gives "0.1" and
    // 100 gives "1", without trailing zeros. The last case must keep all its digits.
    const std::pair<qint64, const char*> casos[] = {{12345, "123.45"}, {1, "0.01"},  {10, "0.1"},  {100, "1"},
                                                    {0, "0"},          {-250, "-2.5"}, {999999999999999, "9999999999999.99"}};
    for (const auto& [c, t] : casos)
        EXPECT_EQ(decimalDeCentavos(c).toStdString(), t);
}

TEST(TabelaRetorno, ColumnsAndWidths)
{
    EXPECT_EQ(colunaRetorno("CAMPO_TOTAL").largura, 51);
    EXPECT_EQ(colunaRetorno("TIPO").largura, 1);
    EXPECT_EQ(colunaRetorno("FORNECEDOR").largura, 26);
    EXPECT_EQ(colunaRetorno("BANCO").tipo, TipoColuna::Numero);
    // An unknown column name throws, so a misspelt name cannot pass for a column.
    EXPECT_THROW(colunaRetorno("NADA"), std::out_of_range);
}

// One field can give a different key under each profile, so every field is tried with all three.
TEST(TabelaRetorno, KeysOfTheDocumentField)
{
    using T = Chave::Tipo;
    // For each profile, the kind of key expected and its number. The 0 beside Nenhuma only fills
    // the place and is not compared.
    struct Caso {
        const char* campo;
        T cnab240;
        qint64 nCnab240;
        T bradesco;
        qint64 nBradesco;
        T real;
        qint64 nReal;
    };
    // The first two profiles take a leading D or d as an item and T as a transfer; perfilReal
    // takes digits only. With no digits, perfilBradescoCNAB240 still gives a key with number 0,
    // where the others give none. The limit is on the value and not the length: both twenty-digit
    // fields are equally long, but only 12345678901234567890 exceeds a qint64.
    const Caso casos[] = {
        {"D123", T::Item, 123, T::Item, 123, T::Nenhuma, 0},
        {"0000000123", T::Item, 123, T::Item, 123, T::Item, 123},
        {"T505", T::Transferencia, 505, T::Transferencia, 505, T::Nenhuma, 0},
        {"T", T::Nenhuma, 0, T::Transferencia, 0, T::Nenhuma, 0},
        {"", T::Nenhuma, 0, T::Item, 0, T::Nenhuma, 0},
        {"12345678901234567890", T::Nenhuma, 0, T::Nenhuma, 0, T::Nenhuma, 0},
        {"00000000000000000007", T::Item, 7, T::Item, 7, T::Item, 7},
        {"d77", T::Item, 77, T::Item, 77, T::Nenhuma, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        const Chave a = chaveDoDocumento(c.campo, perfilCNAB240());
        const Chave b = chaveDoDocumento(c.campo, perfilBradescoCNAB240());
        const Chave r = chaveDoDocumento(c.campo, perfilReal());
        EXPECT_EQ(a.tipo, c.cnab240);
        EXPECT_EQ(b.tipo, c.bradesco);
        EXPECT_EQ(r.tipo, c.real);
        // The number is compared only where a key is expected; without one its content is left
        // open.
        if (a.tipo != T::Nenhuma)
            EXPECT_EQ(a.numero, c.nCnab240);
        if (b.tipo != T::Nenhuma)
            EXPECT_EQ(b.numero, c.nBradesco);
        if (r.tipo != T::Nenhuma)
            EXPECT_EQ(r.numero, c.nReal);
    }
}

} // namespace
