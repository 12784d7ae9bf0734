// Writing a title's fields by property path (atribuir.h). Values convert by
// the property's type: texts as given, integers, Booleans (1/0, true/false,
// S/N), dates dd/mm/yyyy (or yyyy-mm-dd), amounts with a decimal comma or
// point (at most four decimals), enumerations by name (edFatura) or ordinal.
// Each Instrucoes=... adds one instruction line.
#include "boleto_engine/cli/atribuir.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <cstring>

namespace kf::boleto {

namespace {

// Sets one field of a title from text by walking a dotted property path through Qt's meta-object
// system. atribuir follows each segment but the last into a nested gadget, then has converter turn
// the text into a variant of the final property's type and writes it there. Unknown paths,
// unwritable properties and unconvertible values all leave as ErroAtribuicao, thrown before
// anything is written or when the write itself is refused.
bool converterBool(const QString& v, bool* out)
{
    const QString s = v.trimmed().toLower();
    if (s == u"1" || s == u"true" || s == u"s" || s == u"sim") {
        *out = true;
        return true;
    }
    if (s == u"0" || s == u"false" || s == u"n" || s == u"nao" || s == u"não") {
        *out = false;
        return true;
    }
    return false;
}

// `gadget` is the object that owns `p`, not the title; only the string list branch reads it, to
// get the current lines.
QVariant converter(const QMetaProperty& p, const QString& caminho, const QString& valor, void* gadget)
{
    const QMetaType t = p.metaType();
    auto recusar = [&]() -> ErroAtribuicao {
        return ErroAtribuicao{QStringLiteral("Valor inválido para %1: \"%2\"").arg(caminho, valor)};
    };
    if (t.flags() & QMetaType::IsEnumeration) {
        qint64 v = 0;
        bool ok = false;
        const QMetaEnum e = p.enumerator();
        if (e.isValid()) {
            const int k = e.keyToValue(valor.trimmed().toLatin1().constData(), &ok);
            v = k;
        }
        // The text is tried as a name first, then as an ordinal, so edFatura and 14 give the same
        // value. When the enumeration's names are known, the ordinal must belong to one of them:
        // 31 is refused for TEspecieDocumento, whose last value is 30.
        if (!ok) {
            v = valor.trimmed().toLongLong(&ok);
            if (ok && e.isValid())
                ok = e.valueToKey(int(v)) != nullptr;
        }
        if (!ok)
            throw recusar();
        // The variant must carry the exact enumeration type, so the value is copied into a buffer
        // of that type's size. For the one-byte enumerations of blTipos.h only the low byte is
        // taken, which relies on little-endian order.
        QByteArray buf(t.sizeOf(), '\0');
        std::memcpy(buf.data(), &v, size_t(qMin<qsizetype>(buf.size(), qsizetype(sizeof v))));
        return QVariant(t, buf.constData());
    }
    if (t == QMetaType::fromType<QString>())
        return valor;
    if (t == QMetaType::fromType<int>()) {
        bool ok = false;
        const int v = valor.trimmed().toInt(&ok);
        if (!ok)
            throw recusar();
        return v;
    }
    if (t == QMetaType::fromType<bool>()) {
        bool v = false;
        if (!converterBool(valor, &v))
            throw recusar();
        return v;
    }
    if (t == QMetaType::fromType<QDate>()) {
        QDate d = QDate::fromString(valor.trimmed(), kFormatoData);
        // The day-first format is tried before ISO, so 03/04/2024 is 3 April, the same day as
        // 2024-04-03.
        if (!d.isValid())
            d = QDate::fromString(valor.trimmed(), Qt::ISODate);
        if (!d.isValid())
            throw recusar();
        return d;
    }
    if (t == QMetaType::fromType<TblMoeda>()) {
        TblMoeda m;
        QString motivo;
        if (!TblMoeda::parse(valor, &m, &motivo)) {
            ErroAtribuicao e = recusar();
            if (!motivo.isEmpty())
                e.mensagem += QStringLiteral(" (%1)").arg(motivo);
            throw e;
        }
        return QVariant::fromValue(m);
    }
    if (t == QMetaType::fromType<QStringList>()) {
        // The property is written as a whole, so the existing lines are read back and the new one
        // added at the end; an empty value adds an empty line.
        QStringList linhas = p.readOnGadget(gadget).toStringList();
        linhas << valor;
        return linhas;
    }
    throw recusar();
}

} // namespace

void atribuir(TblTitulo& titulo, const QString& caminho, const QString& valor)
{
    const QStringList partes = caminho.split(u'.');
    const QMetaObject* meta = &TblTitulo::staticMetaObject;
    void* gadget = &titulo;
    auto inexistente = [&] { return ErroAtribuicao{QStringLiteral("Propriedade inexistente: %1").arg(caminho)}; };
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const int indice = meta->indexOfProperty(partes[i].toLatin1().constData());
        // An empty path still splits into one empty segment, so it is refused here, as is a
        // trailing dot in "Cedente.".
        if (partes[i].isEmpty() || indice < 0)
            throw inexistente();
        const QMetaProperty p = meta->property(indice);
        const bool ultimo = i + 1 == partes.size();
        if (!ultimo) {
            if (!(p.metaType().flags() & QMetaType::PointerToGadget))
                throw inexistente();
            const QVariant sub = p.readOnGadget(gadget);
            meta = p.metaType().metaObject();
            // The variant holds a pointer to the nested gadget, and constData() gives the address
            // of that pointer, hence the extra dereference. `meta` and `gadget` must advance
            // together, because a property index is valid only for an object of its own class.
            gadget = *static_cast<void* const*>(sub.constData());
            continue;
        }
        if (!p.isWritable() || (p.metaType().flags() & QMetaType::PointerToGadget))
            throw ErroAtribuicao{QStringLiteral("A propriedade %1 não pode ser escrita").arg(caminho)};
        const QVariant v = converter(p, caminho, valor, gadget);
        if (!p.writeOnGadget(gadget, v))
            throw ErroAtribuicao{QStringLiteral("Valor inválido para %1: \"%2\"").arg(caminho, valor)};
    }
}


} // namespace kf::boleto
