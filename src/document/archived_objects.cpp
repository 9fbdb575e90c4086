/*
 * Copies the fields of a wrapped category or transaction to or from an archive, with IsStoring
 * choosing the direction. For loading, Create makes a wrapper that owns a blank object, Serialize
 * fills it and Take hands it over.
 */
#include "document/archived_objects.h"

const CRuntimeClass CArchivedCategory::kClass = {"CCategory", 1, &CArchivedCategory::Create};
const CRuntimeClass CArchivedTransaction::kClass = {"CTransaction", 1,
                                                    &CArchivedTransaction::Create};

void CArchivedCategory::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_pCategory->m_strName);
        ar.WriteString(m_pCategory->m_strReserved);
    } else {
        m_pCategory->m_strName = ar.ReadString();
        m_pCategory->m_strReserved = ar.ReadString();
    }
}

void CArchivedTransaction::Serialize(CArchive& ar) {
    CTransaction& t = *m_pTransaction;
    if (ar.IsStoring()) {
        ar.WriteTime(t.m_tDate);
        ar.WriteString(t.m_strSymbol);
        ar.WriteInt(t.m_nKind);
        ar.WriteDouble(t.m_dBasis);
        ar.WriteDouble(t.m_dShares);
        ar.WriteDouble(t.m_dPrice);
        ar.WriteDouble(t.m_dCommission);
        ar.WriteTime(t.m_tEntry);
    } else {
        // Reads have to match the writes above in order and type. Nothing here names a field, so
        // swapping two doubles would silently exchange their values.
        t.m_tDate = ar.ReadTime();
        t.m_strSymbol = ar.ReadString();
        t.m_nKind = ar.ReadInt();
        t.m_dBasis = ar.ReadDouble();
        t.m_dShares = ar.ReadDouble();
        t.m_dPrice = ar.ReadDouble();
        t.m_dCommission = ar.ReadDouble();
        t.m_tEntry = ar.ReadTime();
    }
}
