#include "Quorbel/catalogue/ExclusiveTransaction.h"

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

CExclusiveTransaction::CExclusiveTransaction(CppSQLite3DB* db) : m_pDB(db) {
    if (!m_pDB || !m_pDB->IsOpen()) {
        m_bFailed = true;
        return;
    }
    if (m_pDB->InTransaction())
        return;
    try {
        // A busy database comes back as a code after the busy time-out, not as an exception.
        m_bBegun = m_pDB->ExecUpdate(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;")) == 0;
    } catch (const CppSQLite3Exception&) {
    }
    m_bFailed = !m_bBegun;
}

CExclusiveTransaction::~CExclusiveTransaction() {
    Commit();
}

bool CExclusiveTransaction::Commit() {
    if (m_bFinished)
        return !m_bFailed;
    m_bFinished = true;
    if (!m_bBegun)
        return !m_bFailed;
    try {
        if (m_pDB->ExecUpdate(QStringLiteral("COMMIT TRANSACTION;")) == 0 && !m_pDB->InTransaction())
            return true;
    } catch (const CppSQLite3Exception&) {
    }
    RollbackOpenTransaction();
    m_bFailed = true;
    return false;
}

void CExclusiveTransaction::Rollback() {
    if (m_bFinished)
        return;
    m_bFinished = true;
    if (m_bBegun)
        RollbackOpenTransaction();
    m_bFailed = true;
}

void CExclusiveTransaction::RollbackOpenTransaction() {
    if (!m_pDB->InTransaction())
        return;
    try {
        m_pDB->ExecUpdate(QStringLiteral("ROLLBACK TRANSACTION;"));
    } catch (const CppSQLite3Exception&) {
    }
}
