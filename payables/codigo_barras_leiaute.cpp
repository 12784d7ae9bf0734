// Bar-code layout split; see codigo_barras_leiaute.h.
#include "payables/codigo_barras_leiaute.h"

#include <QCoreApplication>

#include <algorithm>

namespace kf::payables {

namespace {
const QString kValorDocumento = QStringLiteral("VALOR_DOCUMENTO");

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::CodigoBarras", texto); }

ValorColuna* valorDe(std::vector<ValorColuna>& valores, const QString& coluna)
{
    for (auto& v : valores)
        if (v.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}
} // namespace

// Positions count from 1 and the end is inclusive, so a field at position 10 with size 5 reaches
// 10 + 5 - 1 = 14. An empty layout gives 0.
int PosicaoMaxima(const std::vector<CampoLeiaute>& campos)
{
    int maxima = 0;
    for (const auto& c : campos)
        maxima = std::max(maxima, c.posicao + c.tamanho - 1);
    return maxima;
}

QString MensagemCodigoInsuficiente(int posicaoMaxima, int tamanhoCodigo)
{
    return tr("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!")
           + u'\r' + tr("Existem campos parametrizados que vão até a posição ") + QString::number(posicaoMaxima)
           + tr(" e o código de barras informado possui apenas ") + QString::number(tamanhoCodigo)
           + tr(" posições.");
}

// The sign is set aside so the division and remainder work on a positive number, then put back in
// front. 1200 gives "12", 1250 gives "12.5", 1205 gives "12.05" and -50 gives "-0.5".
QString FormataZeroCerquilhas(qint64 centavos)
{
    const bool negativo = centavos < 0;
    const qint64 absoluto = negativo ? -centavos : centavos;
    QString texto = QString::number(absoluto / 100);
    const qint64 fracao = absoluto % 100;
    if (fracao != 0) {
        // The two-digit padding keeps 5 cents as "05"; without it 12.05 would read as 12.5. Since
        // the fraction is not zero here, at most one trailing zero can be dropped.
        QString casas = QStringLiteral("%1").arg(fracao, 2, 10, QChar(u'0'));
        if (casas.endsWith(u'0'))
            casas.chop(1);
        texto += u'.' + casas;
    }
    return negativo ? u'-' + texto : texto;
}

Separacao SeparaCodigoBarra(const std::vector<CampoLeiaute>& campos, const QString& codigo, TipoLeiaute leiaute)
{
    Separacao s;
    if (campos.empty() || codigo.isEmpty() || codigo == u"!")
        return s;
    const int maxima = PosicaoMaxima(campos);
    // Length is checked before the digits, so a short code that also has letters gets the length
    // message. Past this point every field lies wholly inside the code.
    if (codigo.size() < maxima) {
        s.mensagem = MensagemCodigoInsuficiente(maxima, int(codigo.size()));
        return s;
    }
    if (!SoDigitos(codigo)) {
        s.mensagem = leiaute == TipoLeiaute::LinhaDigitavel ? mensagens_codigo::linhaIncorreta()
                                                            : mensagens_codigo::codigoIncorreto();
        return s;
    }
    // A column fed by several fields is listed once, with the spelling of its first field.
    for (const auto& c : campos)
        if (std::none_of(s.limpas.begin(), s.limpas.end(),
                         [&](const QString& n) { return n.compare(c.nomeCampo, Qt::CaseInsensitive) == 0; }))
            s.limpas.push_back(c.nomeCampo);
    // The amount's pieces are gathered as digits and read as cents at the end.
    for (const auto& c : campos) {
        // The layout counts from 1 and mid from 0, hence the - 1.
        const QString pedaco = codigo.mid(c.posicao - 1, c.tamanho);
        // Fields that share a column, whatever their letter case, are joined in layout order:
        // pieces "123" and "45" give "12345".
        ValorColuna* v = valorDe(s.valores, c.nomeCampo);
        if (!v) {
            s.valores.push_back({c.nomeCampo, {}, false, 0});
            v = &s.valores.back();
        }
        v->texto += pedaco;
    }
    for (auto& v : s.valores) {
        if (v.coluna.compare(kValorDocumento, Qt::CaseInsensitive) != 0)
            continue;
        v.centavos = true;
        // Leading zeros vanish in the conversion: "0000012345" becomes 12345 cents, that is
        // 123.45. The text is empty when its fields have size 0.
        v.valorCentavos = v.texto.isEmpty() ? 0 : v.texto.toLongLong();
    }
    return s;
}

} // namespace kf::payables
