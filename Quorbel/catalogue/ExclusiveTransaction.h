#pragma once
// One exclusive transaction on a connection, the common part of the catalogue's guards.
//
// It begins only when the connection has no transaction open: a guard nested inside another on
// the same connection neither begins nor commits, and the outermost one commits everything.
// There is no rollback for a failed statement (what was written before it stays), but a BEGIN or
// COMMIT that fails is reported and never leaves a transaction open behind it: a transaction
// left open would swallow every later write and lose them all when the connection closes.
class CppSQLite3DB;

class CExclusiveTransaction {
public:
    explicit CExclusiveTransaction(CppSQLite3DB* db);
    ~CExclusiveTransaction();
    CExclusiveTransaction(const CExclusiveTransaction&) = delete;
    CExclusiveTransaction& operator=(const CExclusiveTransaction&) = delete;

    // Commits once; TRUE when committed, or when nested inside an open transaction. FALSE when
    // the transaction could not begin or commit; it is then rolled back.
    bool Commit();
    // Undoes everything since the begin, for steps that must be all or nothing. A nested guard
    // cannot undo its part alone: it only makes its own Commit report FALSE.
    void Rollback();
    bool Begun() const { return m_bBegun; }

private:
    void RollbackOpenTransaction();

    CppSQLite3DB* m_pDB;
    bool m_bBegun = false;
    bool m_bFailed = false;
    bool m_bFinished = false;
};
