| DBT has no translation (its table row is empty): the run stops there.
        moveq   #7,%d0
1:      dbt     %d0,1b
        rts
